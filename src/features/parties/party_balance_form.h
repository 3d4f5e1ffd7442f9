#pragma once

#include "core/money.h"
#include "core/number_reader.h"

#include <QString>

// The opening balance of the party form: a typed amount and its type become
// the signed balance (core/party_balance_words reads the sign back).
namespace sorvik::parties {

// The two choices of the party form.
enum class BalanceType { Receive, Pay };

// The form's rule: the typed amount (to the paisa, not below 0) is the
// balance to receive and its negative the balance to pay. Text that is no
// such amount (a minus, a third decimal, letters) is refused with the
// field's message, never read as 0; an empty field is 0.
MoneyReading balanceFromAmount(const QString &amountText, BalanceType type);

// How the form reads the typed amount ("1,500" is 1500; from 0 to 100 crore
// with two decimals).
NumberField openingAmountField(int maxDecimals = 2);

// The choice and the amount text the form opens with for a stored balance:
// "receive" from zero up; the absolute value without decimals when whole,
// else with two.
BalanceType balanceTypeFor(Money balance);
QString amountTextFor(Money balance);

} // namespace sorvik::parties
