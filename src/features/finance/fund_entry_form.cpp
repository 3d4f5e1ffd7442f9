/*
 * Turns what was typed for a manual entry or the two openings into checked values, and an entry
 * into the texts shown for it. Amounts go through readMoney with the field rules of the funds
 * core, so a refusal carries the reader's own message. Nothing here keeps state or stores
 * anything.
 */
#include "features/finance/fund_entry_form.h"

#include "core/funds/fund_amounts.h"
#include "core/number_format.h"

namespace sorvik::finance {

const NumberField &fundAmountField()
{
    // The qualifier is needed: without it the function would call itself.
    return sorvik::fundAmountField();
}

NumberField openingField(const QString &name)
{
    return fundOpeningField(name);
}

ManualEntryReading readManualEntry(const ManualEntryInput &input, const QDateTime &now)
{
    const MoneyReading amount = readMoney(input.amount, fundAmountField());
    if (!amount.ok())
        return ManualEntryReading { std::nullopt, amount.error };
    FundEntry entry;
    entry.type = input.moneyIn ? QStringLiteral("in") : QStringLiteral("out");
    entry.account = input.bank ? QStringLiteral("bank") : QStringLiteral("cash");
    entry.amount = *amount.value;
    entry.source = input.source.trimmed();
    entry.note = input.note.trimmed();
    entry.createdAt = fmt::localIsoMs(now);
    return ManualEntryReading { entry, QString() };
}

OpeningsReading readOpenings(const QString &cashText, const QString &bankText)
{
    // A refused text comes back as zero money, so callers must check error before using either
    // figure. With "abc" and "500" the bank reads 500, but error holds the cash message.
    const MoneyReading cash = readMoney(cashText, openingField(QStringLiteral("Opening Cash")));
    const MoneyReading bank = readMoney(bankText, openingField(QStringLiteral("Opening Bank")));
    return { cash.value.value_or(Money()), bank.value.value_or(Money()),
        cash.ok() ? bank.error : cash.error };
}

bool isAutomatic(const FundEntry &entry)
{
    return entry.sourceType && !entry.sourceType->isEmpty();
}

QString entryTitle(const FundEntry &entry)
{
    if (entry.source && !entry.source->isEmpty())
        return *entry.source;
    return entry.isMoneyIn() ? QStringLiteral("Cash In") : QStringLiteral("Cash Out");
}

QString accountLabel(const FundEntry &entry)
{
    return entry.countsAsBank() ? QStringLiteral("Bank Account") : QStringLiteral("Cash In Hand");
}

QString deleteConfirmationText(const FundEntry &entry)
{
    if (!isAutomatic(entry))
        return QStringLiteral("Are you sure you want to delete this manual entry? This cannot be undone.");
    // isAutomatic has shown that sourceType is set, so it can be read here. Underscores become
    // spaces: "a_b" is shown as "a b".
    QString kind = *entry.sourceType;
    kind.replace(QLatin1Char('_'), QLatin1Char(' '));
    return QStringLiteral("This is an automated entry. Deleting this will also delete the original ") + kind
        + QStringLiteral(" record. Are you sure?");
}

} // namespace sorvik::finance
