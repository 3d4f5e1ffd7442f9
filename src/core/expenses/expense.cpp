/*
 * Turns stored expense rows into Expense values and back, and sets the date text and amount limits
 * for them. Reading fills gaps with defaults, so a row without a category or mode still gives a
 * usable expense. Writing leaves the mode out, because the column that takes it is settled during
 * the save.
 */
#include "core/expenses/expense.h"

#include "core/number_format.h"
#include "core/records/record_fields.h"

namespace sorvik::expenses {

namespace {
using ExpenseColumns = backend::columns::Expenses;
const QString kColId = ExpenseColumns::id;
const QString kColCompany = ExpenseColumns::companyId;
const QString kColUser = ExpenseColumns::userId;
const QString kColCategory = ExpenseColumns::category;
const QString kColAmount = ExpenseColumns::amount;
const QString kColDate = ExpenseColumns::expenseDate;
const QString kColNote = ExpenseColumns::note;
const QString kColMode = ExpenseColumns::paymentMode;
const QString kColMethod = ExpenseColumns::paymentMethod;
} // namespace

const QStringList &expenseCategories()
{
    static const QStringList categories { QStringLiteral("Rent"), QStringLiteral("Salary"),
        QStringLiteral("Marketing"), QStringLiteral("Utilities"), QStringLiteral("Maintenance"),
        QStringLiteral("Logistics"), QStringLiteral("Packaging"), QStringLiteral("Other") };
    return categories;
}

QString expenseModeOf(const QJsonObject &row)
{
    // An empty payment_mode counts as unset, so a value in payment_method still wins over the
    // "Cash" default.
    for (const QString &column : { kColMode, kColMethod }) {
        const std::optional<QString> mode = records::optionalTextField(row, column);
        if (mode && !mode->isEmpty())
            return *mode;
    }
    return kCash;
}

Expense Expense::fromRecord(const QJsonObject &row)
{
    Expense e;
    e.id = records::textField(row, kColId);
    e.companyId = records::textField(row, kColCompany);
    e.userId = records::optionalTextField(row, kColUser);
    // Only a category that reads as absent becomes "Other"; one that reads as "" stays empty.
    e.category = records::optionalTextField(row, kColCategory).value_or(QStringLiteral("Other"));
    e.amount = records::moneyField(row, kColAmount);
    e.expenseDate = records::textField(row, kColDate);
    e.note = records::textField(row, kColNote);
    e.paymentMode = expenseModeOf(row);
    return e;
}

QJsonObject Expense::toRecord() const
{
    // No company chosen: the row keeps none rather than an empty key.
    QJsonObject row { { kColCompany, companyId.isEmpty() ? QJsonValue() : QJsonValue(companyId) },
        { kColCategory, category }, { kColAmount, amount.toStored() }, { kColDate, expenseDate },
        { kColNote, note } };
    // A missing user is written as an explicit null, so an update clears the column instead of
    // leaving its old value.
    row.insert(kColUser, userId ? QJsonValue(*userId) : QJsonValue());
    return row;
}

QDateTime Expense::date() const
{
    // Text that neither format accepts gives an invalid QDateTime, not an exception, so callers
    // that need a real date must check it.
    QDateTime when = QDateTime::fromString(expenseDate, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(expenseDate, Qt::ISODate);
    return when;
}

QString expenseDateText(const QDateTime &when)
{
    return fmt::localIsoMs(when);
}

const NumberField &expenseAmountField()
{
    static const NumberField field = [] {
        NumberField f;
        f.name = QStringLiteral("Amount");
        // One paisa is the smallest amount, which is how zero is refused.
        f.minimum = Decimal::fromMoney(Money::fromPaise(1));
        f.maximum = Decimal::fromMoney(kMaxExpenseAmount);
        f.maxDecimals = 2;
        return f;
    }();
    return field;
}

MoneyReading readExpenseAmount(const QString &text)
{
    // Blank text, spaces included, is caught here to get its own prompt instead of the number
    // reader's message.
    if (text.trimmed().isEmpty())
        return MoneyReading { std::nullopt, QStringLiteral("Please enter an amount") };
    return readMoney(text, expenseAmountField());
}

} // namespace sorvik::expenses
