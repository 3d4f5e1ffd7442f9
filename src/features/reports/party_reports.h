#pragma once

#include "features/reports/report_definition.h"

// Reports by party: sums per party, the parties' balances, sales by party
// and item.
namespace sorvik::reports {

// "Sale/Purchase by Party" and "Party Wise Profit & Loss": one row per party
// with bills in the period; the total counts every bill, named or not.
ReportDefinition partyAggregates(const QString &title, const QString &totalLabel);
ReportDefinition allPartiesReport(); // "All Parties Report"
// "Party Report by Items" (party first) and "Item Report by Party" (item
// first): the period's sale lines, newest document first, each at its share
// of what its invoice charged; credit notes' lines as negative rows.
ReportDefinition partyReportByItems();
ReportDefinition itemReportByParty();

} // namespace sorvik::reports
