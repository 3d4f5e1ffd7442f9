/*
 * Saves, edits and completes payments, each attempt inside one transaction. The public calls check
 * access first, then hand a lambda to the conflict retry, which may run the attempt again from its
 * own begin. A save locks the parties, claims a receipt number, writes the row, posts the balance,
 * reads it back, writes the fund entry and commits; completing a payment needs only the row and
 * the fund entry. The row the database returns, not the draft, drives the steps after the write.
 * The change to the funds copy travels out with the result and is applied once the commit has
 * held.
 */
#include "core/payments/payment_save.h"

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
#include "core/payments/receipt_numbers.h"
#include "core/permission_check.h"
#include "core/permission_names.h"
#include "core/records/record_fields.h"

#include <functional>
#include <memory>

namespace sorvik::payments {

using backend::BackendError;
using backend::Record;
using backend::Records;
using backend::Transaction;

namespace {

using SavedPayments = backend::columns::PartyPayments;
using SavedParties = backend::columns::Parties;

const QString kPayments = SavedPayments::table;

// What one committed attempt hands back: the caller's result, and the funds copy change that has
// to wait for the commit.
struct PaymentWrite
{
    SavedPayment saved;
    FundsMirrorChange mirror;
};

// Writes the row through the column fallback; the rows the database gave
// back, none when it refused too many columns. An edit writes the
// company's payment alone.
QCoro::Task<Records> writePaymentRow(
    Transaction &tx, Record row, QString companyId, std::optional<QString> paymentId)
{
    // Shared with the lambda because an attempt returns nothing itself: each successful query puts
    // its rows here for the return below.
    auto written = std::make_shared<Records>();
    // A pointer, so the lambda works on the caller's transaction; that one outlives this coroutine
    // because the caller awaits it.
    Transaction *in = &tx;
    // A coroutine lambda finds its captures in the lambda object, not in its own frame, so
    // `attempt` has to stay alive until the awaited write has ended; as a local of this coroutine
    // it does.
    const WriteAttempt attempt = [in, companyId, paymentId, written](Record values) -> QCoro::Task<void> {
        backend::Query query = in->from(kPayments);
        if (paymentId)
            query.update(values)
                .eq(SavedPayments::id, *paymentId)
                .eq(SavedPayments::companyId, companyId)
                .select();
        else
            query.insert(values).select();
        *written = co_await query.execute();
    };
    try {
        co_await writeWithColumnFallback(
            row, kPaymentColumnFallbackLimit, attempt, QStringLiteral("the payment"));
    } catch (const ColumnFallbackExhausted &) {
        // An empty result stands for failure, so the callers treat too many refused columns and an
        // update that matched no row alike.
        co_return Records {};
    }
    co_return std::move(*written);
}

// Takes its values from the stored row, apart from the party's name, which the caller supplies. A
// stored date that does not parse gives way to the current time, so the entry still gets a date.
QCoro::Task<FundsMirrorChange> keepFundEntry(
    Transaction &tx, const PartyPayment &stored, std::optional<QString> partyName)
{
    const QDateTime when = QDateTime::fromString(stored.paymentDate, Qt::ISODateWithMs);
    co_return co_await FundsService::upsertPartyPaymentEntry(stored.companyId,
        stored.note.value_or(QString()), partyName, when.isValid() ? when : QDateTime::currentDateTime(),
        stored.id, stored.paymentMode, stored.amount, stored.paymentStatus, stored.paymentType, &tx);
}

// One whole attempt, from begin to commit. The arguments come by value and nothing is kept from a
// lost attempt, so a repeat starts from the same draft. A throw before the commit leaves the
// transaction to roll back when it is destroyed.
QCoro::Task<PaymentWrite> saveOnce(
    PaymentDraft draft, std::optional<QString> partyName, std::optional<QString> paymentId)
{
    std::unique_ptr<Transaction> tx = co_await backend::backend().begin();

    std::optional<PartyPayment> before;
    // The row as it was serves three steps below: its party is locked, its receipt number can be
    // kept and its move is taken back. The company filter makes another company's payment look
    // like a missing one.
    if (paymentId) {
        const std::optional<Record> row = co_await tx->from(kPayments)
                                              .select(QStringLiteral("*"))
                                              .eq(SavedPayments::id, *paymentId)
                                              .eq(SavedPayments::companyId, draft.companyId)
                                              .maybeSingle();
        if (!row)
            throw BackendError(kUpdateFailedMessage);
        before = PartyPayment::fromRecord(*row);
    }

    // The parties by id before the number's counter, in the order every
    // writer keeps (document_save.cpp lockParties).
    QStringList parties { draft.partyId };
    // Moving a payment changes two balances, so the old party is locked as well as the new one.
    if (before && !before->partyId.isEmpty())
        parties << before->partyId;
    // Blank ids go, and a party named twice is locked once. With the sort, two saves that move
    // payments between A and B in opposite directions both ask for A first, so neither holds the
    // party the other is waiting for.
    parties.removeAll(QString());
    parties.removeDuplicates();
    parties.sort();
    for (const QString &party : std::as_const(parties)) {
        // The balance is thrown away: this read is made for its lock, and the figure to keep is
        // read again after the posting.
        auto lockTask = postings::readPartyBalance(*tx, draft.companyId, party);
        co_await lockTask;
    }

    // The number: a proposal (shown and left, or made here for an empty
    // field) moves on to a free one; a typed one must be free. An edit sent
    // with the field empty keeps the receipt already printed.
    documents::NumberRequest request;
    request.companyId = draft.companyId;
    request.number = draft.receiptNumber.trimmed();
    if (draft.proposedReceipt)
        request.proposed = documents::ProposedNumber { *draft.proposedReceipt, kReceiptPrefix };
    if (request.number.isEmpty() && before)
        request.number = before->receiptNumber.value_or(QString()).trimmed();
    // Still empty only for a new payment, or for an edit whose stored row has no number either.
    if (request.number.isEmpty()) {
        auto proposeTask = PaymentReceiptNumberService::generateNextReceiptNumber(*tx, draft.companyId);
        request.number = co_await proposeTask;
        request.proposed = documents::ProposedNumber { request.number, kReceiptPrefix };
    }
    // An edit that keeps its number claims one its own row already holds, so the claim is told
    // which payment is asking and what it has stored.
    if (before) {
        request.documentId = before->id;
        request.storedNumber = before->receiptNumber;
    }
    auto claimTask = documents::claimNumber(*tx, receiptSeries(), request);
    const QString receipt = co_await claimTask;

    // The row takes the claimed number, not the draft's text, since the claim may have moved a
    // proposal on.
    auto writeTask = writePaymentRow(*tx, paymentFormRow(draft, receipt), draft.companyId, paymentId);
    const Records rows = co_await writeTask;
    if (rows.isEmpty())
        throw BackendError(paymentId ? kUpdateFailedMessage : kRecordFailedMessage);
    const PartyPayment stored = PartyPayment::fromRecord(rows.first());

    // Balances: an edit on the same party moves it by the change; a move to
    // another party gives the old one its effect back.
    if (before && !before->partyId.isEmpty() && before->partyId != stored.partyId) {
        // With an old move of 500 on A and a new one of 800 on B, A is posted -500 and B 800. An
        // old move of zero has nothing to give back.
        if (!before->move().isZero()) {
            auto giveBack = postings::postToParty(*tx, draft.companyId, before->partyId, -before->move());
            co_await giveBack;
        }
        auto postNew = postings::postToParty(*tx, draft.companyId, stored.partyId, stored.move());
        co_await postNew;
    } else {
        // A new payment counts as a change from zero, so a move of 800 posts 800. An edit from 500
        // to 800 posts 300, and one that alters only the note posts nothing.
        const Money change = stored.move() - (before ? before->move() : Money());
        if (!change.isZero()) {
            auto postChange = postings::postToParty(*tx, draft.companyId, stored.partyId, change);
            co_await postChange;
        }
    }
    // Read after the postings and in the same transaction, so it includes them. This figure is
    // kept on the payment and returned to the caller.
    auto balanceTask = postings::readPartyBalance(*tx, draft.companyId, stored.partyId);
    const std::optional<Money> balance = co_await balanceTask;
    // No balance means the party is gone; throwing here undoes the payment row along with the rest
    // of the transaction.
    if (!balance)
        throw BackendError(QStringLiteral("The party of this payment no longer exists."));
    auto keepTask = keepBalanceAfter(*tx, stored.id, *balance);
    co_await keepTask;

    auto fundTask = keepFundEntry(*tx, stored, partyName);
    FundsMirrorChange mirror = co_await fundTask;
    co_await tx->commit();
    // `stored` was read before keepBalanceAfter ran, so the new balance is passed in its own field
    // and not looked for in the payment.
    co_return PaymentWrite { SavedPayment { stored, stored.receiptNumber.value_or(QString()), *balance },
        mirror };
}

// The mirror keeps its default value when nothing was written, as for a cash payment.
struct Completed
{
    PartyPayment payment;
    FundsMirrorChange mirror;
};

// Only the status and the fund entry change here. Nothing is posted to the party, so no party is
// locked and no receipt number is claimed.
QCoro::Task<Completed> completeOnce(QString paymentId, QString companyId)
{
    std::unique_ptr<Transaction> tx = co_await backend::backend().begin();
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    const QString columns = backend::selectList(
        { QStringLiteral("*"), backend::embedded(SavedParties::table, { SavedParties::partyName }) });
    // The party's name is fetched with the payment because the fund entry needs it and the caller
    // passes none. The update further down selects no embedded party, so the name is taken from
    // this row.
    const std::optional<Record> row = co_await tx->from(kPayments)
                                          .select(columns)
                                          .eq(SavedPayments::id, paymentId)
                                          .eq(SavedPayments::companyId, companyId)
                                          .maybeSingle();
    if (!row)
        throw BackendError(kUpdateFailedMessage);
    const PartyPayment current = PartyPayment::fromRecord(*row);
    // Returning without a commit loses nothing, since the transaction has only read so far.
    if (current.paymentMode == QLatin1String("Cash"))
        co_return Completed { current, {} };

    // Only the status columns go into the update, which leaves the amount, date and receipt number
    // as they are.
    Record change;
    for (const QString &column :
        { SavedPayments::paymentStatus, SavedPayments::transferStatus, SavedPayments::status })
        change.insert(column, kStatusCompleted);
    auto writeTask = writePaymentRow(*tx, change, companyId, paymentId);
    const Records rows = co_await writeTask;
    if (rows.isEmpty())
        throw BackendError(kUpdateFailedMessage);
    const PartyPayment stored = PartyPayment::fromRecord(rows.first());
    const std::optional<QString> partyName
        = records::optionalText(row->value(SavedParties::table).toObject().value(SavedParties::partyName));
    auto fundTask = keepFundEntry(*tx, stored, partyName);
    FundsMirrorChange mirror = co_await fundTask;
    co_await tx->commit();
    co_return Completed { stored, mirror };
}

} // namespace

QString storedStatus(const PaymentDraft &draft)
{
    return draft.mode == QLatin1String("Cash") ? kStatusCompleted : draft.status;
}

// The type and the balance effect both come from moneyIn, so the two cannot disagree within a row.
// A blank receipt number is written as null, a blank note as empty text.
QJsonObject paymentFormRow(const PaymentDraft &draft, const QString &receiptNumber)
{
    const QString status = storedStatus(draft);
    return QJsonObject {
        { SavedPayments::companyId, draft.companyId },
        { SavedPayments::partyId, draft.partyId },
        { SavedPayments::amount, draft.amount.toStored() },
        { SavedPayments::paymentType, draft.moneyIn ? kPaymentIn : kPaymentOut },
        { SavedPayments::balanceEffect, balanceEffectFor(draft.moneyIn) },
        { SavedPayments::paymentDate, paymentDateText(draft.paymentDate) },
        { SavedPayments::note, draft.note.trimmed() },
        { SavedPayments::paymentMode, draft.mode },
        { SavedPayments::paymentMethod, draft.mode },
        { SavedPayments::mode, draft.mode },
        { SavedPayments::paymentStatus, status },
        { SavedPayments::transferStatus, status },
        { SavedPayments::status, status },
        { SavedPayments::receiptNumber,
            receiptNumber.trimmed().isEmpty() ? QJsonValue() : QJsonValue(receiptNumber.trimmed()) },
    };
}

// A session holding only `payment_logs` `create` passes for a new payment and is refused for an
// edit; `parties` `edit` passes for both.
bool mayRecordPayment(const Session &session, bool newPayment)
{
    using namespace permission;
    return session.allows(area::parties, action::edit)
        || (newPayment && session.allows(area::paymentLogs, action::create));
}

// All checks come before the first transaction, so a refused draft locks no party and claims no
// receipt number.
QCoro::Task<SavedPayment> savePayment(
    Session session, PaymentDraft draft, std::optional<QString> partyName, std::optional<QString> paymentId)
{
    // 42501: the hosted service's code for a refused privilege.
    if (!mayRecordPayment(session, !paymentId))
        throw BackendError(noPermissionTo(QStringLiteral("record payments")), QStringLiteral("42501"));
    backend::refuseLongTexts(kPayments,
        { { SavedPayments::note, draft.note }, { SavedPayments::receiptNumber, draft.receiptNumber },
            { SavedPayments::paymentMode, draft.mode }, { SavedPayments::paymentStatus, draft.status },
            { SavedPayments::partyId, draft.partyId },
            { SavedParties::partyName, partyName.value_or(QString()) } });
    // The range is checked here too, since a draft need not have got its amount from
    // readPaymentAmount.
    if (draft.amount <= Money() || draft.amount > kMaxPaymentAmount)
        throw BackendError(QStringLiteral("Enter a valid amount!"), QStringLiteral("22003"));
    refuseStoredDate(QStringLiteral("Payment date"), draft.paymentDate);
    requireSessionCompany(session, draft.companyId);
    const std::function<QCoro::Task<PaymentWrite>()> attempt
        = [draft, partyName, paymentId] { return saveOnce(draft, partyName, paymentId); };
    // Another machine may take a proposed number between the claim and the
    // write: a proposal then moves on once more.
    for (int tries = 1;; ++tries) {
        // Each round is a fresh run of the whole transaction. If kSaveAttempts were 3, a proposal
        // could clash twice and still go on, and the third clash would be reported.
        try {
            const PaymentWrite written = co_await backend::retryOnConflict(attempt);
            // Reached only after the commit, so the funds copy never shows an entry from an
            // attempt that was rolled back.
            written.mirror.apply();
            co_return written.saved;
        } catch (const BackendError &error) {
            // Spaces around the number do not matter: with 12 proposed, a field holding " 12 " is
            // still the proposal, while 13 counts as typed.
            const bool proposal = draft.receiptNumber.trimmed().isEmpty()
                || (draft.proposedReceipt
                    && draft.proposedReceipt->trimmed() == draft.receiptNumber.trimmed());
            // An error that already carries this message is passed on unchanged, as are errors
            // about anything else. Only a number clash with a different text goes on to the choice
            // between another round and this message.
            const QString takenMessage = documents::numberTakenMessage(receiptSeries().numberName);
            if (!documents::isNumberTaken(error) || error.message() == takenMessage)
                throw;
            // A typed number another machine stored between the look-up and
            // the commit meets the unique index: the look-up's refusal.
            if (!proposal || tries >= backend::kSaveAttempts)
                throw BackendError(takenMessage, error.code());
        }
    }
}

// The company comes from the session and not from a parameter, so the id of another company's
// payment matches no row and ends in kUpdateFailedMessage.
QCoro::Task<PartyPayment> markPaymentCompleted(Session session, QString paymentId)
{
    requireAccess(session, permission::area::paymentLogs, permission::action::edit,
        noPermissionTo(QStringLiteral("complete payments")));
    const QString company = sessionCompany(session);
    const std::function<QCoro::Task<Completed>()> attempt
        = [paymentId, company] { return completeOnce(paymentId, company); };
    const Completed completed = co_await backend::retryOnConflict(attempt);
    completed.mirror.apply();
    co_return completed.payment;
}

} // namespace sorvik::payments
