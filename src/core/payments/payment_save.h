#pragma once

#include "core/payments/payment_writes.h"
#include "core/session.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

// The payment form's save, edit and "Mark Completed": each the one payment
// write path (payment_writes.h): row, balances and fund entry in one
// transaction, run again whole after a lost conflict, the funds copy after
// the commit. Each throws backend::BackendError with nothing written.
namespace sorvik::payments {

inline const QString kRecordFailedMessage = QStringLiteral("Could not record payment. Check permissions.");
inline const QString kUpdateFailedMessage
    = QStringLiteral("Could not update payment. It might not exist or your Supabase RLS is blocking it.");
// How many refused columns a payment write drops before it gives up.
inline constexpr int kPaymentColumnFallbackLimit = 10;

inline const QString kStatusCompleted = QStringLiteral("Completed");
inline const QString kStatusPending = QStringLiteral("Pending");

struct PaymentDraft
{
    QString companyId;
    QString partyId;
    bool moneyIn = true;
    Money amount;
    QDateTime paymentDate;
    QString note; // stored trimmed, "" when empty
    QString mode = QStringLiteral("Cash"); // any stored mode is kept as it is
    QString status = kStatusCompleted; // "Cash" is always completed
    QString receiptNumber; // as the field holds it; empty: an edit keeps its own, a new one gets one
    std::optional<QString> proposedReceipt; // the proposal shown, if still shown
};

struct SavedPayment
{
    PartyPayment payment;
    QString receiptNumber; // as stored, empty when the database keeps none
    Money partyBalance; // the chosen party's balance after the save
};

// The status a draft stores: "Completed" for cash, else its own.
QString storedStatus(const PaymentDraft &draft);

// The row the form writes: mode and status each to their three columns, so
// a database with any one of them keeps the value.
QJsonObject paymentFormRow(const PaymentDraft &draft, const QString &receiptNumber);

// Who may record a payment: `parties` `edit` (as for any change to a party's
// balance), or for a new one `payment_logs` `create`, which the Manager and
// Cashier presets hold for just this.
bool mayRecordPayment(const Session &session, bool newPayment);

// A new payment (no paymentId) or an edit. An edit moves the balance by the
// change of the signed effect; moved to another party, the old party gets
// its old effect back and the new one takes the whole new effect. A receipt
// number left as proposed (or proposed here, for an empty field) moves on
// to a free one; a typed one another payment holds is refused. Columns the
// database lacks are dropped, up to kPaymentColumnFallbackLimit, then the
// save fails with the no-rows message.
QCoro::Task<SavedPayment> savePayment(Session session, PaymentDraft draft, std::optional<QString> partyName,
    std::optional<QString> paymentId = std::nullopt);

// Sets a bank or cheque payment's status to "Completed" and gives it its
// fund entry. A cash payment is left as it is. A payment gone meanwhile
// fails with kUpdateFailedMessage and writes nothing.
QCoro::Task<PartyPayment> markPaymentCompleted(Session session, QString paymentId);

} // namespace sorvik::payments
