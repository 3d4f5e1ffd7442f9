#include "features/parties/party_balance_form.h"

namespace sorvik::parties {

NumberField openingAmountField(int maxDecimals)
{
    NumberField f;
    f.name = QStringLiteral("Opening Balance");
    f.minimum = Decimal::fromInt(-1000000000); // a minus typed is dropped: the type gives the sign
    f.whenEmpty = Decimal();
    f.maxDecimals = maxDecimals;
    return f;
}

MoneyReading balanceFromAmount(const QString &amountText, BalanceType type)
{
    const NumberReading typed = readNumber(amountText, openingAmountField(Decimal::kPlaces));
    if (!typed.ok())
        return MoneyReading{std::nullopt, typed.error};
    const Money amount = roundToPaisa(Exact(*typed.value)).abs();
    return MoneyReading{type == BalanceType::Receive ? amount : -amount, QString()};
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
