#pragma once

#include "core/number_reader.h"

#include <QJsonObject>
#include <QString>

// The signed party balance and how each screen reads its sign. Above zero the
// party owes the business, below zero the business owes the party; an amount
// closer to zero than one paisa counts as settled.
namespace sorvik::parties {

inline constexpr double kSettledMargin = 0.01;

// The stored `balance` of a row; a missing or unreadable value counts as 0.
double partyBalance(const QJsonObject &party);

// The two choices of the party form.
enum class BalanceType { Receive, Pay };

// The form's rule: the typed amount (0 when it is no number; the form
// refuses such text first) rounded to the paisa becomes its
// absolute value to receive and the negative of it to pay, so a typed minus
// sign changes nothing.
double balanceFromAmount(const QString &amountText, BalanceType type);

// How the form reads the typed amount ("1,500" is 1500; a minus is dropped).
NumberField openingAmountField(int maxDecimals = 2);

// The choice and the amount text the form opens with for a stored balance:
// "receive" from zero up; the absolute value without decimals when whole,
// else with two.
BalanceType balanceTypeFor(double balance);
QString amountTextFor(double balance);

// Colour of the options sheet and the ledger payment dialog.
enum class BalanceTone { Receive, Pay, Settled };
BalanceTone balanceTone(double balance);

// "₹" and the absolute value with two decimals, no word.
QString balanceAmountText(double balance);

// The party ledger's header word: "SETTLED", "TO RECEIVE" or "TO PAY".
QString ledgerBalanceLabel(double balance);

// The to-pay list holds every party the business owes anything, however small.
bool isToPay(double balance);

// The purchase editor's supplier picker: "Due", "Adv", or "No Balance" for an
// exact zero.
QString supplierPickerWord(double balance);

} // namespace sorvik::parties
