#pragma once

#include "features/reports/report_definition.h"

#include <QHash>
#include <QStringList>

// Costs of what was sold, priced from the batches it came out of.
namespace sorvik::reports {

// The period's cost of goods sold: Σ (quantity + free) × the batch's
// purchase price. The period's lines are summed per batch (from the kept
// totals), then each batch is priced once; a line without a batch costs 0.
QCoro::Task<Money> costOfGoodsSold(ReportPeriod period);

} // namespace sorvik::reports
