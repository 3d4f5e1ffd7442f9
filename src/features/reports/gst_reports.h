#pragma once

#include "features/reports/report_definition.h"

// The GST reports: the period's bills with their taxable value and tax, and
// the net GST (tax on sales less tax on purchases).
namespace sorvik::reports {

// "GSTR-1" (sales), "GSTR-2" (purchases), "GSTR-3B", "GST Transaction
// report", "GSTR-9" and "SAC Report" (both sides): whole bills, newest first.
ReportDefinition gstBillReport(const QString &title);
// "Sale Summary by HSN": the period's sale lines grouped by HSN and rate.
ReportDefinition saleSummaryByHsn();

// What the period's invoices less its credit notes charged, added up over
// their lines' shares (each document's total shared over its lines as it was
// made, tax and discount included): the Sale Report's total wherever every
// document has lines. Throws BackendError.
QCoro::Task<Money> chargedSalesTotal(ReportPeriod period);

} // namespace sorvik::reports
