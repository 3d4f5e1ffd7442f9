/*
 * Sets one column to one value on many items of the session's company. The refusals run first,
 * before a transaction is opened; then the id list is tidied and handed to an attempt that can be
 * repeated. Each attempt begins its own transaction, checks the whole list against the company,
 * updates it in slices and commits once after the last slice.
 */
#include "core/items/bulk_item_update.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "backend/schema/item_columns.h"
#include "core/company_scope.h"
#include "core/items/item_guards.h"
#include "core/items/item_writes.h"
#include "core/permission_names.h"

#include <QJsonArray>

namespace sorvik::items {

namespace {

const QString kBulkItems = backend::columns::Items::table;
const QString kBulkItemId = QStringLiteral("id");
// Ids per statement, well inside the bound parameters a statement may hold.
constexpr qsizetype kIdsPerUpdate = 500;

QCoro::Task<void> setOnItemsOnce(QStringList itemIds, QString column, QJsonValue value, QString companyId)
{
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;
    // All the items change or none does: one of another company refuses them all.
    auto checking = refuseRowsOfOtherCompanies(tx.from(kBulkItems), itemIds, companyId);
    co_await checking;
    const backend::Record change { { column, value } };
    // 1,200 ids make three updates, of 500, 500 and 200, all inside the one transaction.
    for (qsizetype from = 0; from < itemIds.size(); from += kIdsPerUpdate) {
        const QJsonArray ids = QJsonArray::fromStringList(itemIds.mid(from, kIdsPerUpdate));
        // The number of rows changed is not looked at, so an id that matches no row passes
        // silently.
        co_await tx.from(kBulkItems)
            .update(change)
            .in(kBulkItemId, ids)
            .eq(backend::columns::Items::companyId, companyId)
            .execute();
    }
    co_await tx.commit();
}

} // namespace

void refuseBulkEdit(const Session &session, const QString &column, const QJsonValue &value)
{
    if (!isBulkEditColumn(column))
        throw backend::BackendError(
            QStringLiteral("The column %1 is not set in bulk.").arg(column), QStringLiteral("42501"));
    requireInventoryAccess(session, permission::action::edit);
    refuseItemRow({ { column, value } }, false);
}

QCoro::Task<void> setOnItems(Session session, QStringList itemIds, QString column, QJsonValue value)
{
    refuseBulkEdit(session, column, value);
    const QString company = sessionCompany(session);
    itemIds.removeAll(QString());
    itemIds.removeDuplicates();
    // An empty list ends here without a transaction, but a refused column or value has already
    // thrown.
    if (itemIds.isEmpty())
        co_return;
    // Captured by value, so every retry starts again from the full list of ids.
    const std::function<QCoro::Task<void>()> attempt
        = [itemIds, column, value, company] { return setOnItemsOnce(itemIds, column, value, company); };
    co_await backend::retryOnConflict(attempt);
}

} // namespace sorvik::items
