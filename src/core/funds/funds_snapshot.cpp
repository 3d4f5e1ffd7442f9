#include "core/funds/funds_snapshot.h"

namespace sorvik {

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined();
}

double balanceOf(const QList<FundEntry> &entries, double opening, bool cash)
{
    double balance = opening;
    for (const FundEntry &entry : entries) {
        const QJsonValue account = entry.value(fund_keys::kAccount);
        const bool counts = cash ? (isAbsent(account) || account == QLatin1String("cash"))
                                 : account == QLatin1String("bank");
        if (!counts)
            continue;
        const QJsonValue type = entry.value(fund_keys::kType);
        const bool moneyIn = isAbsent(type) || type == QLatin1String("in");
        balance += moneyIn ? fundEntryAmount(entry) : -fundEntryAmount(entry);
    }
    return balance;
}

} // namespace

double fundEntryAmount(const FundEntry &entry)
{
    const QJsonValue amount = entry.value(fund_keys::kAmount);
    if (amount.isDouble())
        return amount.toDouble();
    if (amount.isString()) {
        bool ok = false;
        const double value = amount.toString().trimmed().toDouble(&ok);
        return ok ? value : 0;
    }
    return 0;
}

double FundsSnapshot::cashBalance() const
{
    return balanceOf(entries, openingCash, true);
}

double FundsSnapshot::bankBalance() const
{
    return balanceOf(entries, openingBank, false);
}

} // namespace sorvik
