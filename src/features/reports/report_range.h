#pragma once

#include "core/date_bounds.h"
#include "core/period_presets.h"
#include "features/reports/report_definition.h"

namespace sorvik::reports {

// The days a report opens on: the current month, its last day whole.
DateRange openingRange(QDate today);
// Whether the FROM / TO panel shows: not for stock, parties or batch reports,
// which take no range.
bool showsDateFilter(const QString &reportName);
// The days the pickers offer: 1 January 2020 to today.
sorvik::DateBounds pickableDays(QDate today);
// What a load sends: midnight of the first day to the last millisecond of
// the last.
ReportPeriod reportPeriod(const QString &companyId, const DateRange &range);
// A day as the panel shows it: 1/3/2025.
QString panelDayText(QDate day);

} // namespace sorvik::reports
