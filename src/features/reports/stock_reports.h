#pragma once

#include "features/reports/report_definition.h"

// The company's present stock: these reports take no period.
namespace sorvik::reports {

// "Stock Summary Report" and "Stock Detail Report" alike.
ReportDefinition stockSummaryReport(const QString &title);
ReportDefinition lowStockReport();
ReportDefinition itemDetailReport();
// "Stock summary By Item Category" and "Sale/Purchase By Item Category" alike.
ReportDefinition stockByCategoryReport(const QString &title);
// "Item Batch Report" and "Item Serial Report"; a clothing shop's batches
// are its variations, shown by the item's SKU and size.
ReportDefinition batchReport(const QString &title, const QString &businessCategory);

// A stock as a whole number: rounded half away from zero, or cut toward zero.
Decimal wholeRounded(Decimal stock);
Decimal wholeCut(Decimal stock);

} // namespace sorvik::reports
