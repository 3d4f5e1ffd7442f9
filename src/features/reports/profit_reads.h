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

// The cost of each of these sales bills, by bill id, from their lines.
QCoro::Task<QHash<QString, Money>> billCosts(QStringList billIds);

// The period's bills' costs as billCosts gives each (rounded per bill),
// added up: what the bills' rows add up to. The bills are read a window at
// a time.
QCoro::Task<Money> periodBillCosts(ReportPeriod period);

} // namespace sorvik::reports
