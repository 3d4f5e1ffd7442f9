#pragma once

#include "core/funds/fund_entry.h"
#include "core/session.h"

#include <QCoro/QCoroTask>

namespace sorvik {

// Deletes one entry as the funds screen does, after asking the staff
// member's "cash_in_hand" delete right (42501). A manual entry goes alone.
// An expense's entry takes its expense with it, and a payment's its payment
// (the party gets back the move the payment made; that asks the parties
// delete right too), each in one transaction; an entry whose payment is
// gone already is removed alone, in a transaction of its own. Throws with
// nothing changed.
QCoro::Task<void> deleteFundEntry(Session session, QString companyId, FundEntry entry);

} // namespace sorvik
