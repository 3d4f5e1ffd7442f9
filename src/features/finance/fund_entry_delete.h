#pragma once

#include "core/funds/fund_entry.h"

#include <QCoro/QCoroTask>

namespace sorvik::finance {

// Deletes one entry as the funds screen does. A manual entry goes alone. An
// expense's entry takes its expense with it, and a payment's its payment
// (the party gets back the move the payment made), each in one transaction;
// an entry whose payment is gone already is removed alone. Throws with
// nothing changed.
QCoro::Task<void> deleteFundEntry(QString companyId, FundEntry entry);

} // namespace sorvik::finance
