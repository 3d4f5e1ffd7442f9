/*
 * Deletes a fund entry along with whatever produced it. Rights and company are checked first, then
 * the source type picks the path: manual entries go through the funds service, expense and payment
 * entries go with their record, and the rest are removed by source alone.
 */
#include "core/funds/fund_entry_removal.h"

#include "backend/backend_client.h"
#include "core/company_scope.h"
#include "core/expenses/expense_writes.h"
#include "core/funds/funds_service.h"
#include "core/payments/payment_writes.h"
#include "core/permission_check.h"
#include "core/permission_names.h"

namespace sorvik {

namespace {

// The local change is applied only after the commit, so a failed delete does not drop from this
// machine's copy an entry the database still has.
QCoro::Task<void> removeEntryAlone(QString companyId, QString sourceId, QString sourceType)
{
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    auto removing = FundsService::removeSourceEntry(companyId, sourceId, sourceType, tx.get());
    const FundsMirrorChange change = co_await removing;
    co_await tx->commit();
    change.apply();
}

} // namespace

QCoro::Task<void> deleteFundEntry(Session session, QString companyId, FundEntry entry)
{
    requireAccess(session, permission::area::cashInHand, permission::action::remove,
        noPermissionTo(QStringLiteral("delete fund entries")));
    requireSessionCompany(session, companyId);
    // A missing source type and an empty one both mean a manual entry.
    if (!entry.sourceType || entry.sourceType->isEmpty()) {
        auto removing = FundsService::removeEntry(session, companyId, entry);
        co_await removing;
        co_return;
    }
    const QString sourceType = *entry.sourceType;
    const QString sourceId = entry.sourceId.value_or(QString());
    if (sourceType == kExpenseSource) {
        auto deleting = expenses::deleteExpenseWithEntry(session, companyId, sourceId);
        co_await deleting;
        co_return;
    }
    if (sourceType == kPartyPaymentSource) {
        auto deleting = payments::deletePartyPayment(session, sourceId);
        // No payment returned means its entry was not removed with it, so control falls through to
        // removing the entry by its source.
        const std::optional<payments::PartyPayment> deleted = co_await deleting;
        if (deleted)
            co_return; // its entry went in the same transaction
    }
    // No source record to touch: the entry alone.
    auto removing = removeEntryAlone(companyId, sourceId, sourceType);
    co_await removing;
}

} // namespace sorvik
