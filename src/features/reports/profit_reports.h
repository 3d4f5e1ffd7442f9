#pragma once

#include "features/reports/report_definition.h"

namespace sorvik::reports {

// Each sales bill against the purchase cost of the batches it sold; the
// period's purchase bills are listed beside them for information.
ReportDefinition billWiseProfitReport();
// Every item's sales of all time, with a fixed share of the revenue as cost.
ReportDefinition itemWiseProfitReport();

// The item report's estimated cost: 0.6 of the revenue, to the paisa.
Money estimatedCost(Money revenue);

} // namespace sorvik::reports
