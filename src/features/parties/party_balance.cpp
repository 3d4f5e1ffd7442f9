#include "features/parties/party_balance.h"

#include "core/number_format.h"
#include "core/number_reader.h"

#include <cmath>

namespace sorvik::parties {

double partyBalance(const QJsonObject &party)
{
    const QJsonValue value = party.value(QStringLiteral("balance"));
    double balance = 0;
    if (value.isDouble())
        balance = value.toDouble();
    else if (value.isString())
        balance = fmt::parseNumber(value.toString(), 0);
    return std::isfinite(balance) ? balance : 0;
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

double balanceFromAmount(const QString &amountText, BalanceType type)
{
    const NumberReading typed = readNumber(amountText, openingAmountField(Decimal::kPlaces));
    if (!typed.ok())
        return 0; // the form refuses such text before it writes
    const Money amount = roundToPaisa(Exact(*typed.value)).abs();
    if (amount.isZero())
        return 0; // never a stored "-0"
    return (type == BalanceType::Receive ? amount : -amount).toStored();
}

BalanceType balanceTypeFor(double balance)
{
    return balance < 0 ? BalanceType::Pay : BalanceType::Receive;
}

QString amountTextFor(double balance)
{
    const double amount = std::fabs(balance);
    return amount == std::floor(amount) ? fmt::fixed0(amount) : fmt::fixed2(amount);
}

BalanceTone balanceTone(double balance)
{
    if (balance >= kSettledMargin)
        return BalanceTone::Receive;
    if (balance <= -kSettledMargin)
        return BalanceTone::Pay;
    return BalanceTone::Settled;
}

QString balanceAmountText(double balance)
{
    return fmt::rupees2(std::fabs(balance));
}

QString ledgerBalanceLabel(double balance)
{
    if (std::fabs(balance) < kSettledMargin)
        return QStringLiteral("SETTLED");
    return balance > 0 ? QStringLiteral("TO RECEIVE") : QStringLiteral("TO PAY");
}

bool isToPay(double balance)
{
    return balance < 0;
}

QString supplierPickerWord(double balance)
{
    if (balance > 0)
        return QStringLiteral("Due");
    if (balance < 0)
        return QStringLiteral("Adv");
    return QStringLiteral("No Balance");
}

} // namespace sorvik::parties
