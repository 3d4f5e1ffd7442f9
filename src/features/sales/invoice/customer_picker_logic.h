#pragma once

#include "core/party_balance_words.h"
#include "core/records/party.h"

#include <QList>

#include <optional>

namespace sorvik::sales {

// Customers whose name contains the typed text in any case, in list order;
// nothing for an empty field.
QList<records::Party> filterCustomers(const QList<records::Party> &customers, const QString &typed);
// The rule of filterCustomers for one customer; `typedLower` is the typed
// text lower-cased once for the whole list.
bool customerMatches(const records::Party &customer, const QString &typedLower);
// The text customerMatches searches: the name lower-cased, so that a list
// may fold it once rather than at every keystroke.
QString customerSearchText(const records::Party &customer);

// The chosen party while the field still shows its name; nothing once the
// text differs, so a save never bills a party the field does not show.
std::optional<records::Party> choiceShownAs(
    const std::optional<records::Party> &chosen, const QString &shown);

struct BalanceChip
{
    QString text;
    balances::BalanceTone tone = balances::BalanceTone::Settled;
};

// "₹950.50 Due" (orange), "₹250.00 Adv" (green) or "No Balance" (grey): the
// party pickers' one rule.
BalanceChip customerBalanceChip(const records::Party &customer);

} // namespace sorvik::sales
