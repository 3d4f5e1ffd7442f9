#pragma once

#include "core/money.h"
#include "core/number_reader.h"

#include <QJsonObject>
#include <QString>

// The signed party balance and how each screen reads its sign. Above zero the
// party owes the business, below zero the business owes the party. Balances
// are whole paise, so "closer to zero than one paisa" is exactly zero: a
// balance is settled when it is 0 paise.
namespace sorvik::parties {

// The stored `balance` of a row, read to the paisa; a missing or unreadable
// value counts as 0 (screens show it, they never write it back).
Money partyBalance(const QJsonObject &party);

// The two choices of the party form.
enum class BalanceType { Receive, Pay };

// The form's rule: the typed amount rounded to the paisa becomes its absolute
// value to receive and the negative of it to pay, so a typed minus sign
// changes nothing. Text that is no number is refused with the field's
// message, never read as 0; an empty field is 0.
MoneyReading balanceFromAmount(const QString &amountText, BalanceType type);

// How the form reads the typed amount ("1,500" is 1500; a minus is dropped).
NumberField openingAmountField(int maxDecimals = 2);

// The choice and the amount text the form opens with for a stored balance:
// "receive" from zero up; the absolute value without decimals when whole,
// else with two.
BalanceType balanceTypeFor(Money balance);
QString amountTextFor(Money balance);

// Colour of the options sheet and the ledger payment dialog.
enum class BalanceTone { Receive, Pay, Settled };
BalanceTone balanceTone(Money balance);

// "₹" and the absolute value with two decimals, no word.
QString balanceAmountText(Money balance);

// The party ledger's header word: "SETTLED", "TO RECEIVE" or "TO PAY".
QString ledgerBalanceLabel(Money balance);

// The to-pay list holds every party the business owes anything, however small.
bool isToPay(Money balance);

// The purchase editor's supplier picker: "Due", "Adv", or "No Balance" for
// zero.
QString supplierPickerWord(Money balance);

} // namespace sorvik::parties
