#pragma once

#include "core/funds/fund_entry.h"
#include "core/money.h"

#include <QList>

namespace sorvik {

// A company's cash and bank money: the two openings and the entries, newest
// first. Screens also build one from values being edited to show balances.
struct FundsSnapshot
{
    Money openingCash;
    Money openingBank;
    QList<FundEntry> entries;

    // Opening + money in − money out (FundEntry says what counts where).
    Money cashBalance() const;
    Money bankBalance() const;
};

// A company's cash and bank balances: openings plus money in minus money out.
struct FundsBalances
{
    Money cash;
    Money bank;
};

} // namespace sorvik
