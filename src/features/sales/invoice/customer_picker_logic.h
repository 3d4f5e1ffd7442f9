#pragma once

#include "core/party_balance_words.h"
#include "core/records/party.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace sorvik::sales {

// Customers whose name contains the typed text in any case, in list order;
// nothing for an empty field.
QList<QJsonObject> filterCustomers(const QList<QJsonObject> &customers, const QString &typed);
// The rule of filterCustomers for one customer; `typedLower` is the typed
// text lower-cased once for the whole list.
bool customerMatches(const QJsonObject &customer, const QString &typedLower);
// The text customerMatches searches: the name lower-cased, so that a list
// may fold it once rather than at every keystroke.
QString customerSearchText(const QJsonObject &customer);

// The chosen party while the field still shows its name; nothing once the
// text differs, so a save never bills a party the field does not show.
std::optional<records::Party> choiceShownAs(
    const std::optional<records::Party> &chosen, const QString &shown);

// The customer as a draft carries it: its id and, when it has one, its name
// (a nameless party prints as "Unknown Customer", as a stored row without one
// does).
QJsonObject draftCustomer(const records::Party &customer);

struct BalanceChip
{
    QString text;
    balances::BalanceTone tone = balances::BalanceTone::Settled;
};

// "₹950.50 Due" (orange), "₹250.00 Adv" (green) or "No Balance" (grey): the
// party pickers' one rule.
BalanceChip customerBalanceChip(const QJsonObject &customer);

} // namespace sorvik::sales
