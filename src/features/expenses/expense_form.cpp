/*
 * Turns a stored expense into editable form values, and a filled form back into an expense or an
 * error message.
 */
#include "features/expenses/expense_form.h"

#include "core/number_format.h"

namespace sorvik::expenses {

ExpenseForm ExpenseForm::fromExpense(const std::optional<Expense> &expense)
{
    ExpenseForm form;
    if (!expense)
        return form;
    form.id = expense->id;
    form.amount = fmt::asStored(expense->amount.toStored());
    form.note = expense->note;
    form.category = expense->category;
    // A stored date that can't be read leaves the form at its default, the current moment.
    const QDateTime when = expense->date();
    if (when.isValid())
        form.date = when;
    form.mode = expense->paymentMode;
    return form;
}

ExpenseFormReading readExpenseForm(
    const ExpenseForm &form, const QString &companyId, const std::optional<QString> &userId)
{
    // Only the amount can refuse the form; its reader's message is passed on and no expense is
    // built.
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
