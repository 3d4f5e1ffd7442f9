/*
 * Converts fund entries to and from JSON rows, and builds the automatic entries for payments and
 * expenses. Source type and source id together tie an automatic entry to its record, which is how
 * isFromSource finds it again. Both builders leave the id empty and write their date through
 * fundEntryTime, giving the texts one layout that sortNewestFirst can compare.
 */
#include "core/funds/fund_entry.h"

#include "core/records/record_fields.h"

#include <algorithm>

namespace sorvik {

using namespace fund_keys;
using records::optionalTextField;

namespace {

// An absent value leaves its key out, while a set but empty one is written as "", so the two stay
// distinct in the record.
void insertIfSet(QJsonObject &row, const QString &column, const std::optional<QString> &value)
{
    if (value)
        row.insert(column, *value);
}

} // namespace

FundEntry FundEntry::fromRecord(const QJsonObject &row)
{
    FundEntry entry;
    entry.id = records::textField(row, kId);
    entry.sourceType = optionalTextField(row, kSourceType);
    entry.sourceId = optionalTextField(row, kSourceId);
    entry.type = optionalTextField(row, kType);
    entry.account = optionalTextField(row, kAccount);
    entry.amount = records::moneyField(row, kAmount);
    entry.source = optionalTextField(row, kSource);
    entry.note = optionalTextField(row, kNote);
    entry.paymentMode = optionalTextField(row, kPaymentMode);
    entry.paymentStatus = optionalTextField(row, kPaymentStatus);
    entry.category = optionalTextField(row, kCategory);
    entry.createdAt = optionalTextField(row, kCreatedAt);
    return entry;
}

QJsonObject FundEntry::toRecord() const
{
    // The amount is the one column always written, even when it is zero.
    QJsonObject row { { kAmount, amount.toStored() } };
    if (!id.isEmpty())
        row.insert(kId, id);
    insertIfSet(row, kSourceType, sourceType);
    insertIfSet(row, kSourceId, sourceId);
    insertIfSet(row, kType, type);
    insertIfSet(row, kAccount, account);
    insertIfSet(row, kSource, source);
    insertIfSet(row, kNote, note);
    insertIfSet(row, kPaymentMode, paymentMode);
    insertIfSet(row, kPaymentStatus, paymentStatus);
    insertIfSet(row, kCategory, category);
    insertIfSet(row, kCreatedAt, createdAt);
    return row;
}

bool isMoneyInRow(const QJsonObject &row)
{
    const QJsonValue type = row.value(kType);
    // A type that is "" or not a string falls through to money out, since toString() then gives
    // "".
    return type.isNull() || type.isUndefined() || type.toString() == QLatin1String("in");
}

const QStringList &fundEntryColumns()
{
    // The id is not in this list, so code that needs it must ask for it separately.
    static const QStringList columns = { kSourceType, kSourceId, kType, kAccount, kAmount, kSource, kNote,
        kPaymentMode, kPaymentStatus, kCategory, kCreatedAt };
    return columns;
}

QString fundEntryTime(const QDateTime &when)
{
    return when.toString(Qt::ISODateWithMs);
}

std::optional<FundEntry> partyPaymentEntry(const QString &note, const std::optional<QString> &partyName,
    const QDateTime &paymentDate, const QString &paymentId, const QString &paymentMode, Money amount,
    const QString &paymentStatus, const QString &paymentType)
{
    // The status is compared without regard to case, so "Completed" passes; anything else yields
    // no entry.
    if (paymentStatus.toLower() != QLatin1String("completed"))
        return std::nullopt;
    const bool hasParty = partyName && !partyName->isEmpty();
    FundEntry entry;
    entry.sourceType = kPartyPaymentSource;
    entry.sourceId = paymentId;
    // This comparison is exact, unlike those for status and mode: any type other than "Payment
    // In", even "payment in", counts as money out.
    entry.type = paymentType == QLatin1String("Payment In") ? QStringLiteral("in") : QStringLiteral("out");
    // Only cash goes to the till; UPI, cheque and the rest land in the bank.
    entry.account
        = paymentMode.toLower() == QLatin1String("cash") ? QStringLiteral("cash") : QStringLiteral("bank");
    entry.amount = amount;
    // An empty party name is treated like a missing one, so the source never ends in a bare
    // "Party: ".
    entry.source = hasParty ? QStringLiteral("Party: ") + *partyName : QStringLiteral("Party Payment");
    entry.note = note;
    // The mode keeps its original spelling; lower case is used only to choose the account.
    entry.paymentMode = paymentMode;
    entry.paymentStatus = paymentStatus;
    entry.createdAt = fundEntryTime(paymentDate);
    return entry;
}

// Builds a money-out entry whatever the mode. A mode of "UPI" lands on cash here, while
// partyPaymentEntry puts the same mode on bank. The payment status stays unset.
FundEntry expenseEntry(const QString &category, const QDateTime &expenseDate, const QString &expenseId,
    const QString &note, const QString &paymentMode, Money amount)
{
    FundEntry entry;
    entry.sourceType = kExpenseSource;
    entry.sourceId = expenseId;
    entry.type = QStringLiteral("out");
    // The opposite default from payments: expenses are paid from cash unless bank is said.
    entry.account
        = paymentMode.toLower() == QLatin1String("bank") ? QStringLiteral("bank") : QStringLiteral("cash");
    entry.amount = amount;
    // An empty category shortens the source text, but is still stored as a set "" in the category
    // field.
    entry.source = category.isEmpty() ? QStringLiteral("Expense") : QStringLiteral("Expense: ") + category;
    entry.note = note;
    entry.paymentMode = paymentMode;
    entry.category = category;
    entry.createdAt = fundEntryTime(expenseDate);
    return entry;
}

// A manual entry, with both source fields absent, matches only when both arguments are empty.
bool isFromSource(const FundEntry &entry, const QString &sourceId, const QString &sourceType)
{
    return entry.sourceType.value_or(QString()) == sourceType
        && entry.sourceId.value_or(QString()) == sourceId;
}

void sortNewestFirst(QList<FundEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const FundEntry &a, const FundEntry &b) {
        // Text order equals time order only while the dates share one layout and zone. A missing
        // date reads as "", below any other text, and so sorts last. The comparison must stay
        // strict, as std::stable_sort requires.
        return a.createdAt.value_or(QString()) > b.createdAt.value_or(QString());
    });
}

} // namespace sorvik
