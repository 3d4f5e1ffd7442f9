#pragma once

#include "features/reports/report_definition.h"

// Reports that list bills one per row.
namespace sorvik::reports {

ReportDefinition saleReport(); // "Sale Report"
ReportDefinition purchaseReport(); // "Purchase Report"
// "Discount Report" and "Item Wise Discount": the bill discounts of both
// sides, newest first.
ReportDefinition discountReport(const QString &title);

} // namespace sorvik::reports
