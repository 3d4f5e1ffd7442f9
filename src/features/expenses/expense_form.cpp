#include "features/expenses/expense_form.h"

#include "backend/schema/expense_columns.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"

namespace sorvik::expenses {

using Expenses = backend::columns::Expenses;

ExpenseForm ExpenseForm::fromRecord(const std::optional<QJsonObject> &row)
{
    ExpenseForm form;
    if (!row)
        return form;
    form.id = records::textField(*row, Expenses::id);
    const QJsonValue amount = row->value(Expenses::amount);
    form.amount = amount.isDouble() ? fmt::asStored(amount.toDouble()) : records::textOf(amount);
    form.note = records::textField(*row, Expenses::note);
    form.category = records::optionalTextField(*row, Expenses::category).value_or(QStringLiteral("Other"));
    const QString stored = records::textField(*row, Expenses::expenseDate);
    QDateTime when = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (when.isValid())
        form.date = when;
    form.mode = expenseModeOf(*row);
    return form;
}

ExpenseFormReading readExpenseForm(
    const ExpenseForm &form, const QString &companyId, const std::optional<QString> &userId)
{
    const MoneyReading amount = readExpenseAmount(form.amount);
    if (!amount.ok())
        return ExpenseFormReading { std::nullopt, amount.error };
    Expense expense;
    expense.id = form.id;
    expense.companyId = companyId;
    expense.userId = userId;
    expense.category = form.category;
    expense.amount = *amount.value;
    expense.expenseDate = expenseDateText(form.date);
    expense.note = form.note.trimmed();
    expense.paymentMode = form.mode;
    return ExpenseFormReading { expense, QString() };
}

} // namespace sorvik::expenses
