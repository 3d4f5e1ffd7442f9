/*
 * Turns a party's signed balance into the tone, label and amount text that screens show.
 * partyBalance reads it from a stored row, and the other functions work from that Money alone. The
 * amount text drops the sign, so the word or colour beside it has to say which way the debt runs.
 */
#include "core/party_balance_words.h"

#include "backend/schema/party_columns.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"

namespace sorvik::balances {

Money partyBalance(const QJsonObject &party)
{
    try {
        return records::moneyField(party, backend::columns::Parties::balance);
    } catch (const records::RecordValueError &) {
        return Money(); // shown as settled; nothing is written from it
    }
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

QString pickerBalanceWord(Money balance)
{
    switch (balanceTone(balance)) {
    case BalanceTone::Receive:
        return QStringLiteral("Due");
    case BalanceTone::Pay:
        return QStringLiteral("Adv");
    case BalanceTone::Settled:
        break;
    }
    return QStringLiteral("No Balance");
}

// One paisa below zero still gives "₹0.01 Adv"; only an exact zero leaves the amount out.
QString pickerBalanceText(Money balance)
{
    if (balance.isZero())
        return pickerBalanceWord(balance);
    return balanceAmountText(balance) + QLatin1Char(' ') + pickerBalanceWord(balance);
}

} // namespace sorvik::balances
