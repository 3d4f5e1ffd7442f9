#pragma once

#include "features/reports/report_definition.h"

// Where money went over a period: the day book, the cashflow, the bank's
// entries and the expenses.
namespace sorvik::reports {

// "Day Book" and "All Transactions" alike.
ReportDefinition dayBookReport(const QString &title);
ReportDefinition cashflowReport();
ReportDefinition bankStatementReport();
// "Expense Transaction Report" and "Expense Item Report" alike.
ReportDefinition expenseReport(const QString &title);
ReportDefinition expenseCategoryReport();

} // namespace sorvik::reports
