#pragma once

#include "backend/query.h"
#include "shared/desktop/app_theme.h"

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
inline constexpr QColor lowStock = theme::red700;
inline constexpr QColor lowStockBackground = theme::redSoft;
inline constexpr QColor inStock = theme::purple700;
inline constexpr QColor inStockBackground = theme::purple50;
} // namespace rowColors

// The product card's ground, border and secondary text.
struct ProductCardColors
{
    QColor ground;
    QColor customerShade; // the ground shades into this when the item has a category
    QColor otherShade;
    QColor border;
    QColor selectedGround;
    QColor selectedBorder;
    QColor icon;
    QColor detail;
};
const ProductCardColors &productCardColors();

} // namespace sorvik::inventory
