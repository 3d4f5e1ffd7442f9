#pragma once

#include "core/money.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::backend {
class Transaction;
}

// The one owner of party balance moves. Every document save and delete, and
// every payment, posts to a party's balance through here, inside the
// caller's transaction. Above zero the party owes the business. Amounts are
// whole paise, so a document and its reversal leave the balance as it was.
namespace sorvik::postings {

// Each names the company whose books the caller writes: a party of
// another company is one that is gone for it, so no document or payment
// moves another company's balance.

// The party's stored balance (0 when empty); nothing when the row is gone.
QCoro::Task<std::optional<Money>> readPartyBalance(
    backend::Transaction &tx, QString companyId, QString partyId);

// Adds `amount` to the balance. A party that is gone throws BackendError, so
// a posting never lands nowhere.
QCoro::Task<void> postToParty(backend::Transaction &tx, QString companyId, QString partyId, Money amount);

// Writes `before` + `amount` only when the stored balance is still `before`
// (the caller read and locked the party): a database that keeps balances
// itself has already posted the change. Sent without waiting for an answer.
QCoro::Task<void> postToPartyUnlessMoved(
    backend::Transaction &tx, QString companyId, QString partyId, Money before, Money amount);

} // namespace sorvik::postings
