/*
 * Turns stored or typed amounts into signed balances and turns that sign back into form choices,
 * colours and words. On the form path the text is read as a number, rounded to the paisa and given
 * the sign of the chosen type; balanceTypeFor and amountTextFor split it again for editing.
 * Nothing here keeps state, so the calls can come in any order.
 */
#include "features/parties/party_balance.h"

#include "core/number_format.h"
#include "core/records/record_fields.h"

namespace sorvik::parties {

Money partyBalance(const QJsonObject &party)
{
    try {
        return records::moneyField(party, QStringLiteral("balance"));
    } catch (const records::RecordValueError &) {
        return Money(); // shown as settled; nothing is written from it
    }
}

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
    // Asking for Decimal::kPlaces decimals instead of the default two lets a third decimal reach
    // the rounding below rather than be refused.
    const NumberReading typed = readNumber(amountText, openingAmountField(Decimal::kPlaces));
    if (!typed.ok())
        return MoneyReading{std::nullopt, typed.error};
    // The typed sign is dropped and the type sets the new one: "-1500.50" becomes 1500.50 to
    // receive and -1500.50 to pay.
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
    // 150000 paise gives "1500", while 150050 has a remainder of 50 and keeps its decimals.
    if (amount.paise() % 100 == 0)
        return QString::number(amount.paise() / 100);
    return amount.toPlainText();
}

BalanceTone balanceTone(Money balance)
{
    if (balance > Money())
        return BalanceTone::Receive;
    if (balance < Money())
        return BalanceTone::Pay;
    return BalanceTone::Settled;
}

QString balanceAmountText(Money balance)
{
    return fmt::rupees2(balance.abs());
}

QString ledgerBalanceLabel(Money balance)
{
    if (balance.isZero())
        return QStringLiteral("SETTLED");
    return balance > Money() ? QStringLiteral("TO RECEIVE") : QStringLiteral("TO PAY");
}

bool isToPay(Money balance)
{
    return balance.isNegative();
}

QString supplierPickerWord(Money balance)
{
    if (balance > Money())
        return QStringLiteral("Due");
    if (balance < Money())
        return QStringLiteral("Adv");
    return QStringLiteral("No Balance");
}

} // namespace sorvik::parties
