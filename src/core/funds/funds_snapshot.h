#pragma once

#include "core/funds/fund_entry.h"

#include <QList>

namespace sorvik {

// A company's cash and bank money: the two openings and the entries, newest
// first. Screens also build one from values being edited to show balances.
struct FundsSnapshot
{
    double openingCash = 0;
    double openingBank = 0;
    QList<FundEntry> entries;

    // Opening + money in − money out. An entry without an account counts as
    // cash, one without a type as money in; any other account counts nowhere.
    double cashBalance() const;
    double bankBalance() const;
};

// A company's cash and bank balances: openings plus money in minus money out.
struct FundsBalances
{
    double cash = 0;
    double bank = 0;
};

// An entry's amount: a JSON number, or a text holding one; anything else is 0.
double fundEntryAmount(const FundEntry &entry);

} // namespace sorvik
