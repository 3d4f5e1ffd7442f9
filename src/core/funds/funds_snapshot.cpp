/*
 * Works out a snapshot's cash and bank balances in memory, with a fresh pass over the entries for
 * each call, starting from that side's opening.
 */
#include "core/funds/funds_snapshot.h"

namespace sorvik {

namespace {

Money balanceOf(const QList<FundEntry> &entries, Money opening, bool cash)
{
    Money balance = opening;
    for (const FundEntry &entry : entries) {
        if (cash ? !entry.countsAsCash() : !entry.countsAsBank())
            continue;
        // Opening 100, then 30 in and 50 out, gives 80.
        balance += entry.isMoneyIn() ? entry.amount : -entry.amount;
    }
    return balance;
}

} // namespace

Money FundsSnapshot::cashBalance() const
{
    return balanceOf(entries, openingCash, true);
}

Money FundsSnapshot::bankBalance() const
{
    return balanceOf(entries, openingBank, false);
}

} // namespace sorvik
