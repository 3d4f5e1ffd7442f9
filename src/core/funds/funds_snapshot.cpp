#include "core/funds/funds_snapshot.h"

#include "core/records/record_fields.h"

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
    try {
        return records::numberOf(entry.value(fund_keys::kAmount));
    } catch (const records::RecordValueError &) {
        return 0; // a damaged copy entry adds nothing to a shown balance
    }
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
