/*
 * Joins a typed opening balance and its receive or pay choice into one signed amount, and splits a
 * stored one back into the two inputs. It holds no state.
 */
#include "features/parties/party_balance_form.h"

namespace sorvik::parties {

NumberField openingAmountField(int maxDecimals)
{
    NumberField f;
    f.name = QStringLiteral("Opening Balance");
    // The receive / pay choice gives the sign, so a typed minus is refused
    // rather than turned around.
    f.minimum = Decimal();
    f.whenEmpty = Decimal();
    f.maxDecimals = maxDecimals;
    return f;
}

MoneyReading balanceFromAmount(const QString &amountText, BalanceType type)
{
    // A refused reading is passed on unchanged, so the caller gets the field's own message.
    const MoneyReading typed = readMoney(amountText, openingAmountField());
    if (!typed.ok())
        return typed;
    const Money amount = *typed.value;
    // "1,500" to pay becomes -1500 rupees; an empty field stays 0 with either type.
    return MoneyReading { type == BalanceType::Receive ? amount : -amount, QString() };
}

BalanceType balanceTypeFor(Money balance)
{
    return balance.isNegative() ? BalanceType::Pay : BalanceType::Receive;
}

QString amountTextFor(Money balance)
{
    const Money amount = balance.abs();
    if (amount.paise() % 100 == 0)
        return QString::number(amount.paise() / 100);
    return amount.toPlainText();
}

} // namespace sorvik::parties
