#pragma once

#include "backend/query.h"

#include <QColor>
#include <QString>

namespace sorvik::inventory {

// What one product row (and the item options sheet) shows.
struct ProductRowView
{
    QString name; // "Unknown" when missing
    QString detailLine; // weight and unit, "SKU: ...", or "HSN: ..."
    QString priceText; // "₹" and the sale price with two decimals
    QString stockText; // "12 in stock"
    bool lowStock = false;
    QColor stockColor; // red when low, purple otherwise
    QColor stockBackground; // pale red or pale purple
};

ProductRowView productRowView(const backend::Record &item, const QString &businessCategory);

// True when the item has a category; chooses the row's tint.
bool isCustomerCategory(const backend::Record &item);

namespace rowColors {
inline const QColor lowStock { 0xD3, 0x2F, 0x2F };
inline const QColor lowStockBackground { 0xFD, 0xEC, 0xEA };
inline const QColor inStock { 0x7B, 0x1F, 0xA2 };
inline const QColor inStockBackground { 0xF3, 0xE5, 0xF5 };
} // namespace rowColors

} // namespace sorvik::inventory
