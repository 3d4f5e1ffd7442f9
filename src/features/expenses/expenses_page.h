#pragma once

#include "backend/query.h"
#include "core/newest_first_pages.h"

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

// `count` rows after `last` (from the newest when none), newest date first,
// undated last, then by id. Throws BackendError.
QCoro::Task<backend::Records> fetchExpensesPage(ExpensesQuery query, paging::LastRow last, int count);

} // namespace sorvik::expenses
