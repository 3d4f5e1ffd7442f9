#pragma once

#include "backend/query.h"
#include "shared/pdf/pdf_document_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The product list's PDF export without its window: the choices' items,
// the table's headers and rows, and the titles.
namespace sorvik::inventory {

QStringList exportHeaders(const QString &businessCategory);
// One row of nine cells per item, values as stored.
QList<QStringList> exportRows(const backend::Records &items, const QString &businessCategory);

// What the PDF prints under the rows: the Stock column's sum, over how many
// products, e.g. "TOTAL STOCK (3 PRODUCTS): 42.5".
pdf::TableSummary exportSummary(const backend::Records &items);

// Items whose stored stock (missing: 0) is 5 or less; 5.5 is not.
backend::Records lowStockItems(const backend::Records &items);

// Each item's category ("Uncategorized" when it has none), once each in the
// order first met; "" and "-" are offered under none.
QStringList exportCategories(const backend::Records &items);
backend::Records itemsOfCategory(const backend::Records &items, const QString &category);
QString categoryTitle(const QString &category);

// Items created from the first day's local midnight to the end of the last
// day, both included; items without a readable creation time are left out.
backend::Records itemsCreatedBetween(const backend::Records &items, QDate first, QDate last);
QString dateRangeTitle(QDate first, QDate last);

inline const QString kAllInventoryTitle = QStringLiteral("All Inventory Report");
inline const QString kLowStockTitle = QStringLiteral("Low Stock Report");
inline const QString kNoLowStock = QStringLiteral("No low stock items found!");
inline const QString kNoCategories = QStringLiteral("No categories found to export.");
inline const QString kNoItemsInRange = QStringLiteral("No items found added in this date range.");

} // namespace sorvik::inventory
