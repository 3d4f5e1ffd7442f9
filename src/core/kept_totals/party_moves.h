#pragma once

#include "core/money.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

// What moved a party's balance (its invoices, credit notes, purchase bills,
// debit notes and payments), added up from the totals the database keeps
// per party and month: a party with years of bills costs a few totals rows.
// Only a month cut by a day reads rows, those of the days after it.
namespace sorvik::kept {

// Every move of the party, or only those dated after `after` (a document or
// payment without a date is after no day). `companyId` is the party's.
QCoro::Task<Money> partyMoves(QString companyId, QString partyId, std::optional<QDate> after = {});

} // namespace sorvik::kept
