#pragma once

#include "core/expenses/expense.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

// The expenses list's read: one window of a company's expenses in a period,
// newest first, found by category or note.
namespace sorvik::expenses {

struct ExpensesQuery
{
    QString companyId;
    QString period = QStringLiteral("This Month"); // a period preset's name
    QString search; // "" finds every row
    QDate today = QDate::currentDate();
};

// `count` expenses after `last` (from the newest when none), newest date
// first, undated last, then by id. Throws BackendError, and
// records::RecordValueError for a stored amount that is no number.
QCoro::Task<QList<Expense>> fetchExpensesPage(ExpensesQuery query, std::optional<Expense> last, int count);

} // namespace sorvik::expenses
