#pragma once

#include "features/reports/report_definition.h"

// The GST reports: the period's bills with their taxable value and tax, and
// the net GST (tax on sales less tax on purchases).
namespace sorvik::reports {

// Which bills a GST report lists and nets: the sales side (invoices less
// credit notes), the purchase side (bills less debit notes), or both, the
// purchase side's tax taken off the sales side's.
enum class GstSides { Sales, Purchases, Both };

// The period's bills of those sides, whole, newest first ("GSTR-1" is the
// sales side, "GSTR-2" the purchase side, "GSTR-3B" and the rest both).
ReportDefinition gstBillReport(const QString &title, GstSides sides);
// "Sale Summary by HSN": the period's sale lines grouped by HSN and rate.
ReportDefinition saleSummaryByHsn();

// What the period's invoices less its credit notes charged, added up over
// their lines' shares (each document's total shared over its lines as it was
// made, tax and discount included): the Sale Report's total wherever every
// document has lines. Throws BackendError.
QCoro::Task<Money> chargedSalesTotal(ReportPeriod period);

} // namespace sorvik::reports
