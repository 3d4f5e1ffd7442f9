#pragma once

#include "core/money.h"

#include <QJsonObject>
#include <QString>

// The signed party balance and how each screen reads its sign. Above zero the
// party owes the business, below zero the business owes the party. Balances
// are whole paise, so "closer to zero than one paisa" is exactly zero: a
// balance is settled when it is 0 paise, and what prints as ₹0.00 is never
// "Adv" or "TO PAY".
namespace sorvik::balances {

// The stored `balance` of a row, read to the paisa; a missing or unreadable
// value counts as 0 (screens show it, they never write it back).
Money partyBalance(const QJsonObject &party);

// Colour of the party options sheet, the ledger payment dialog and the
// pickers' balance chip.
enum class BalanceTone { Receive, Pay, Settled };
BalanceTone balanceTone(Money balance);

// "₹" and the absolute value with two decimals, no word.
QString balanceAmountText(Money balance);

// The party ledger's header word: "SETTLED", "TO RECEIVE" or "TO PAY".
QString ledgerBalanceLabel(Money balance);

// The to-pay list holds every party the business owes anything, however small.
bool isToPay(Money balance);

// The party pickers of the documents (the invoice's customer picker, the
// purchase bill's supplier picker): "Due", "Adv", or "No Balance" for zero.
QString pickerBalanceWord(Money balance);
// Their chip: "₹950.50 Due", "₹250.00 Adv" (the absolute value), or
// "No Balance" alone.
QString pickerBalanceText(Money balance);

} // namespace sorvik::balances
