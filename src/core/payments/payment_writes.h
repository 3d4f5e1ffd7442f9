#pragma once

#include "core/payments/party_payment.h"
#include "core/session.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::backend {
class Transaction;
}

// Payments written the one way documents are: the row, its party's balance
// (through the postings owner) and its fund entry in one transaction, run
// again whole when the shared server picks it as a conflict's loser. This
// machine's funds copy follows only after the commit. Each throws
// backend::BackendError with nothing written.
namespace sorvik::payments {

// The largest payment the forms take: ₹100 crore.
inline constexpr Money kMaxPaymentAmount = Money::fromPaise(100'000'000'000LL);

struct RecordedPayment
{
    PartyPayment payment; // as stored, with its id
    Money partyBalance; // the party's balance after the payment
};

// Inserts a new payment (PartyPayment::toRecord), moves its party's balance
// by its move and gives it its fund entry when it is completed ("cash" for
// the mode "Cash", else "bank"). An amount not above 0 or above
// kMaxPaymentAmount, an insert that returns no row or a party that is gone
// fails.
QCoro::Task<RecordedPayment> recordPartyPayment(
    Session session, PartyPayment payment, std::optional<QString> partyName);

// Stores `balance` as the party's balance after the payment, so a reprint of
// its receipt shows what the first print showed.
QCoro::Task<void> keepBalanceAfter(backend::Transaction &tx, QString paymentId, Money balance);

// Deletes the payment, takes back from its party exactly the move it made
// (the stored row decides) and removes its fund entry. A payment already
// gone changes nothing and gives nothing.
QCoro::Task<std::optional<PartyPayment>> deletePartyPayment(Session session, QString paymentId);

} // namespace sorvik::payments
