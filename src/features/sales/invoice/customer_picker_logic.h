#pragma once

#include <QJsonObject>
#include <QList>

namespace sorvik::sales {

// Customers whose name contains the typed text in any case, in list order;
// nothing for an empty field.
QList<QJsonObject> filterCustomers(const QList<QJsonObject> &customers, const QString &typed);
// The rule of filterCustomers for one customer; `typedLower` is the typed
// text lower-cased once for the whole list.
bool customerMatches(const QJsonObject &customer, const QString &typedLower);

enum class BalanceTone { Due, Advance, None };

struct BalanceChip
{
    QString text;
    BalanceTone tone = BalanceTone::None;
};

// "₹950.50 Due" (orange), "₹250.00 Adv" (green) or "No Balance" (grey).
BalanceChip customerBalanceChip(const QJsonObject &customer);

} // namespace sorvik::sales
