#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The product list's export sheet and its two pickers.
namespace sorvik::inventory {

enum class ExportChoice { All, LowStock, Category, DateRange };

// "Export Inventory" with its four entries; nothing when dismissed.
QCoro::Task<std::optional<ExportChoice>> showExportSheet();

// "Select Category": one line per category; nothing when dismissed.
QCoro::Task<std::optional<QString>> pickExportCategory(QStringList categories);

// The first and last day of a range from 1 January 2020 to today; nothing
// when cancelled.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickExportDateRange();

} // namespace sorvik::inventory
