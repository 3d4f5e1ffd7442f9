#pragma once

#include "core/expenses/expense.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The expense editor's values and how they become an expense to save,
// apart from the widgets so tests drive them directly.
namespace sorvik::expenses {

struct ExpenseForm
{
    QString id; // the stored expense's, "" for a new one
    QString amount; // as typed
    QString category = QStringLiteral("Other");
    QString mode = kCash;
    QDateTime date = QDateTime::currentDateTime();
    QString note;

    // The editor's start values for a stored expense (or a new one).
    static ExpenseForm fromExpense(const std::optional<Expense> &expense);
};

struct ExpenseFormReading
{
    std::optional<Expense> expense;
    QString error; // "Please enter an amount" or the amount reader's message
};

// The row to save for the current company and user; the note trimmed.
ExpenseFormReading readExpenseForm(
    const ExpenseForm &form, const QString &companyId, const std::optional<QString> &userId);

} // namespace sorvik::expenses
