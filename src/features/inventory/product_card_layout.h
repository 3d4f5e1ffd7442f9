#pragma once

#include "features/inventory/product_row_view.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

namespace sorvik::inventory {

// The type of a product card, derived from the view's font.
struct ProductCardFonts
{
    QFont icon;
    QFont name; // bold, 14 px
    QFont detail; // 12 px
    QFont price; // bold
    QFont stock; // 11 px

    static ProductCardFonts from(const QFont &base);
};

// Where each part of one product card goes inside its list row, left to
// right: the check box (selection mode only), the icon, the name over the
// detail line (both cut with "…" to fit), and on the right the price, the
// stock label and the three-dot mark, always whole.
struct ProductCardLayout
{
    QRect card;
    QRect check; // empty outside selection mode
    QRect icon;
    QRect name;
    QRect detail;
    QRect price;
    QRect stock; // the stock label's ground, text inset
    QRect dots;
    QString elidedName;
    QString elidedDetail;
    // What the price and the stock label need to show whole.
    QSize priceNeeded;
    QSize stockNeeded;
};

inline constexpr int kProductRowGap = 12; // between two cards

// The height of every row: a card and the gap under it.
int productRowHeight(const ProductCardFonts &fonts);

ProductCardLayout layoutProductCard(
    const QRect &row, const ProductRowView &view, bool selectionMode, const ProductCardFonts &fonts);

} // namespace sorvik::inventory
