#include "core/funds/fund_entry.h"

#include <algorithm>

namespace sorvik {

using namespace fund_keys;

const QStringList &fundEntryColumns()
{
    static const QStringList columns = {kSourceType, kSourceId, kType,          kAccount,
                                        kAmount,     kSource,   kNote,          kPaymentMode,
                                        kPaymentStatus, kCategory, kCreatedAt};
    return columns;
}

QString fundEntryTime(const QDateTime &when)
{
    return when.toString(Qt::ISODateWithMs);
}

std::optional<FundEntry> partyPaymentEntry(const QString &note, const std::optional<QString> &partyName,
                                           const QDateTime &paymentDate, const QString &paymentId,
                                           const QString &paymentMode, double amount,
                                           const QString &paymentStatus, const QString &paymentType)
{
    if (paymentStatus.toLower() != QLatin1String("completed"))
        return std::nullopt;
    const bool hasParty = partyName && !partyName->isEmpty();
    return FundEntry{
        {kSourceType, kPartyPaymentSource},
        {kSourceId, paymentId},
        {kType, paymentType == QLatin1String("Payment In") ? QStringLiteral("in") : QStringLiteral("out")},
        // Only cash goes to the till; UPI, cheque and the rest land in the bank.
        {kAccount, paymentMode.toLower() == QLatin1String("cash") ? QStringLiteral("cash") : QStringLiteral("bank")},
        {kAmount, amount},
        {kSource, hasParty ? QStringLiteral("Party: ") + *partyName : QStringLiteral("Party Payment")},
        {kNote, note},
        {kPaymentMode, paymentMode},
        {kPaymentStatus, paymentStatus},
        {kCreatedAt, fundEntryTime(paymentDate)},
    };
}

FundEntry expenseEntry(const QString &category, const QDateTime &expenseDate, const QString &expenseId,
                       const QString &note, const QString &paymentMode, double amount)
{
    return FundEntry{
        {kSourceType, kExpenseSource},
        {kSourceId, expenseId},
        {kType, QStringLiteral("out")},
        // The opposite default from payments: expenses are paid from cash unless bank is said.
        {kAccount, paymentMode.toLower() == QLatin1String("bank") ? QStringLiteral("bank") : QStringLiteral("cash")},
        {kAmount, amount},
        {kSource, category.isEmpty() ? QStringLiteral("Expense") : QStringLiteral("Expense: ") + category},
        {kNote, note},
        {kPaymentMode, paymentMode},
        {kCategory, category},
        {kCreatedAt, fundEntryTime(expenseDate)},
    };
}

bool isFromSource(const FundEntry &entry, const QString &sourceId, const QString &sourceType)
{
    return entry.value(kSourceType).toString() == sourceType && entry.value(kSourceId).toString() == sourceId;
}

void sortNewestFirst(QList<FundEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const FundEntry &a, const FundEntry &b) {
        return a.value(kCreatedAt).toString() > b.value(kCreatedAt).toString();
    });
}

} // namespace sorvik
