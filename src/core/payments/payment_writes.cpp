/*
 * Records and deletes payments so that the row, the party's balance and the fund entry change
 * together or not at all. Each public call checks access, lets the conflict retry run a private
 * once-only coroutine, and applies the funds copy change that coroutine returns after its commit.
 * A delete mirrors a record: it posts the negated move of the stored row and removes the fund
 * entry. The form's save also uses the step that keeps the balance on the payment, inside its own
 * transaction.
 */
#include "core/payments/payment_writes.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/select_list.h"
#include "backend/text_length_check.h"
#include "core/column_fallback.h"
#include "core/company_scope.h"
#include "core/date_bounds.h"
#include "core/funds/funds_service.h"
#include "core/party_postings.h"
#include "core/permission_check.h"
#include "core/permission_names.h"

#include <functional>

namespace sorvik::payments {

namespace {

using PaymentColumns = backend::columns::PartyPayments;

// Carries the result past the commit, with the funds copy change still to be applied.
struct Written
{
    RecordedPayment recorded;
    FundsMirrorChange mirror;
};

// The transaction rolls back in its destructor when a step throws.
QCoro::Task<Written> recordOnce(PartyPayment payment, std::optional<QString> partyName)
{
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();

    backend::Query insert = tx->from(PaymentColumns::table);
    // Unlike the form's save, this insert does not go through the column fallback. select() asks
    // for the new row back, which supplies the id the later steps use.
    insert.insert(payment.toRecord()).select();
    auto insertTask = insert.execute();
    const backend::Records rows = co_await insertTask;
    if (rows.size() != 1)
        throw backend::BackendError(QStringLiteral("The payment was not saved."));
    const PartyPayment stored = PartyPayment::fromRecord(rows.first());

    // The posting uses the party and move of the stored row. A delete reads the same row later, so
    // it takes back the same sum.
    auto postTask = postings::postToParty(*tx, stored.companyId, stored.partyId, stored.move());
    co_await postTask;
    // Has to follow the posting: the balance kept on the payment is the one that includes it.
    auto balanceTask = postings::readPartyBalance(*tx, stored.companyId, stored.partyId);
    const std::optional<Money> balance = co_await balanceTask;
    auto keepTask = keepBalanceAfter(*tx, stored.id, balance.value_or(Money()));
    co_await keepTask;

    const QDateTime when = QDateTime::fromString(stored.paymentDate, Qt::ISODateWithMs);
    auto fundTask = FundsService::upsertPartyPaymentEntry(stored.companyId, stored.note.value_or(QString()),
        partyName, when, stored.id, stored.paymentMode, stored.amount, stored.paymentStatus,
        stored.paymentType, tx.get());
    FundsMirrorChange mirror = co_await fundTask;

    co_await tx->commit();
    co_return Written { RecordedPayment { stored, balance.value_or(Money()) }, mirror };
}

// An empty payment means there was nothing to delete; the mirror then keeps its default value.
struct Deleted
{
    std::optional<PartyPayment> payment;
    FundsMirrorChange mirror;
};

QCoro::Task<Deleted> deleteOnce(QString paymentId, QString companyId)
{
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();

    // The payment, then its party, before the delete moves the kept totals:
    // the order a save keeps.
    const QString columns = backend::selectList({ PaymentColumns::partyId, PaymentColumns::companyId });
    // Looked up by id alone, so another company's payment can be told from one already gone: the
    // first is refused, the second ends without an error.
    auto readTask
        = tx->from(PaymentColumns::table).select(columns).eq(PaymentColumns::id, paymentId).maybeSingle();
    const std::optional<backend::Record> held = co_await readTask;
    if (!held)
        co_return Deleted {}; // already gone: nothing to take back
    if (held->value(PaymentColumns::companyId).toString() != companyId)
        throw backend::BackendError(otherCompanyRefusal(), QStringLiteral("42501"));
    // The read is made for its lock, and its result is dropped. A payment without a party has no
    // balance to lock.
    const QString heldParty = held->value(PaymentColumns::partyId).toString();
    if (!heldParty.isEmpty()) {
        auto lockTask = postings::readPartyBalance(*tx, companyId, heldParty);
        co_await lockTask;
    }

    backend::Query removal = tx->from(PaymentColumns::table);
    // select() returns the row as it was when deleted, so the reversal below does not rest on the
    // earlier look-up.
    removal.remove().eq(PaymentColumns::id, paymentId).eq(PaymentColumns::companyId, companyId).select();
    auto removalTask = removal.execute();
    const backend::Records rows = co_await removalTask;
    // The row can vanish between the look-up and the delete. Posting a reversal here as well could
    // take the same move back twice.
    if (rows.isEmpty())
        co_return Deleted {}; // already gone: nothing to take back

    const PartyPayment stored = PartyPayment::fromRecord(rows.first());
    // A stored move of 250 posts -250, and one of -250 posts 250, which puts the balance back
    // where it stood without this payment.
    if (!stored.partyId.isEmpty() && !stored.move().isZero()) {
        auto postTask = postings::postToParty(*tx, companyId, stored.partyId, -stored.move());
        co_await postTask;
    }
    // Removed in the same transaction, so a failure here brings the payment and the party's
    // balance back too.
    auto fundTask = FundsService::removeSourceEntry(stored.companyId, stored.id, kPaymentSource, tx.get());
    FundsMirrorChange mirror = co_await fundTask;

    co_await tx->commit();
    co_return Deleted { stored, mirror };
}

} // namespace

// A separate update, because the balance is known only after the posting, which itself follows the
// write of the row. It runs in the caller's transaction and takes effect with that commit.
QCoro::Task<void> keepBalanceAfter(backend::Transaction &tx, QString paymentId, Money balance)
{
    backend::Transaction *in = &tx;
    const WriteAttempt attempt = [in, paymentId](backend::Record values) -> QCoro::Task<void> {
        co_await in->from(PaymentColumns::table).update(values).eq(PaymentColumns::id, paymentId).execute();
    };
    // The record holds a single column, so the limit of 1 covers everything that could be dropped.
    // Running out of columns is swallowed here; other errors still reach the caller and end the
    // transaction.
    backend::Record kept;
    kept.insert(backend::columns::PartyPayments::balanceAfter, balance.toStored());
    try {
        // A database made before the column keeps the payment without it.
        co_await writeWithColumnFallback(kept, 1, attempt, QStringLiteral("the payment's balance"));
    } catch (const ColumnFallbackExhausted &) {
    }
}

// Access, text lengths, amount, date and company are all checked before a transaction opens, so
// refused input takes no lock.
QCoro::Task<RecordedPayment> recordPartyPayment(
    Session session, PartyPayment payment, std::optional<QString> partyName)
{
    requireAccess(session, permission::area::parties, permission::action::edit,
        noPermissionTo(QStringLiteral("record payments")));
    backend::refuseLongTexts(PaymentColumns::table,
        { { PaymentColumns::note, payment.note.value_or(QString()) },
            { PaymentColumns::receiptNumber, payment.receiptNumber.value_or(QString()) },
            { PaymentColumns::paymentMode, payment.paymentMode },
            { PaymentColumns::paymentDate, payment.paymentDate },
            { PaymentColumns::partyId, payment.partyId },
            { backend::columns::Parties::partyName, partyName.value_or(QString()) } });
    if (payment.amount <= Money() || payment.amount > kMaxPaymentAmount)
        throw backend::BackendError(QStringLiteral("Please enter a valid amount"), QStringLiteral("22003"));
    refuseStoredDate(QStringLiteral("Payment date"), payment.paymentDate);
    requireSessionCompany(session, payment.companyId);
    // The lambda holds copies, so each run after a lost conflict inserts the same payment and
    // posts its move afresh.
    const std::function<QCoro::Task<Written>()> attempt
        = [payment, partyName] { return recordOnce(payment, partyName); };
    const Written written = co_await backend::retryOnConflict(attempt);
    written.mirror.apply();
    co_return written.recorded;
}

// An empty result means the payment was already gone; a refusal or failure throws instead, so
// callers can tell the two apart.
QCoro::Task<std::optional<PartyPayment>> deletePartyPayment(Session session, QString paymentId)
{
    requireAccess(session, permission::area::parties, permission::action::remove,
        noPermissionTo(QStringLiteral("delete payments")));
    const QString company = sessionCompany(session);
    const std::function<QCoro::Task<Deleted>()> attempt
        = [paymentId, company] { return deleteOnce(paymentId, company); };
    const Deleted deleted = co_await backend::retryOnConflict(attempt);
    // For a payment already gone this applies a default-built change, as no fund entry was
    // touched.
    deleted.mirror.apply();
    co_return deleted.payment;
}

} // namespace sorvik::payments
