#pragma once

#include "features/reports/report_definition.h"

#include <optional>

namespace sorvik::reports {

// The tabular report a catalogue name opens, matched exactly; none for a
// name whose report is still to come.
std::optional<ReportDefinition> findReport(const QString &name);

// What the viewer shows for a name without a report: one "Pending" row.
QList<ReportColumn> pendingColumns();
ReportRows pendingRows(const QString &name);

} // namespace sorvik::reports
