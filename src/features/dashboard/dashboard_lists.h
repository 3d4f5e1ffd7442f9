#pragma once

#include "features/dashboard/dashboard_figures.h"

#include <QList>

class QWidget;

namespace sorvik {

inline constexpr int kNearExpiryRowsShown = 8;

// "NEAR EXPIRY": the first eight batches in the order given, each with its
// item's name, its batch number and its expiry month.
QWidget *buildNearExpirySection(const QList<NearExpiryBatch> &batches, int nearExpiryDays);

// "LOW STOCK": every low item in a Product / Stock / Status table.
QWidget *buildLowStockSection(const QList<LowStockItem> &items);

} // namespace sorvik
