/*
 * Works out where the parts of a product card go, without painting anything. layoutProductCard
 * moves a left edge past the check box and the icon, sizes the right column by its own texts and
 * gives the width between them to the name and the detail line. productRowHeight builds on the
 * same column heights, margin and gap, so a row of that height has room for both columns. The
 * fonts passed to the two must therefore be the same.
 */
#include "features/inventory/product_card_layout.h"

#include <QFontMetrics>

#include <algorithm>

namespace sorvik::inventory {

namespace {

constexpr int kMargin = 10;
constexpr int kSpacing = 8;
constexpr int kCheckSize = 18;
constexpr int kStockPadX = 6;
constexpr int kStockPadY = 2;
constexpr int kLineGap = 4;

const QString kIconGlyph = QStringLiteral("\u25A6");
const QString kDotsGlyph = QStringLiteral("\u22EE");

// The height is the font's line height and does not depend on the text, which is why the column
// heights below can be computed from fonts alone.
QSize textSize(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    return { metrics.horizontalAdvance(text), metrics.height() };
}

// Mirrors the stack built in layoutProductCard: price, gap, stock label with its padding, gap,
// dots. A part added there must be added here too, or the column is no longer centred and may not
// fit the row.
int rightColumnHeight(const ProductCardFonts &fonts)
{
    return QFontMetrics(fonts.price).height() + kLineGap + QFontMetrics(fonts.stock).height() + 2 * kStockPadY
        + kLineGap + QFontMetrics(fonts.detail).height();
}

int textColumnHeight(const ProductCardFonts &fonts)
{
    return QFontMetrics(fonts.name).height() + kLineGap + QFontMetrics(fonts.detail).height();
}

} // namespace

// The price keeps the base font's size and only turns bold, so it follows the view's font while
// the other parts have fixed pixel sizes.
ProductCardFonts ProductCardFonts::from(const QFont &base)
{
    ProductCardFonts fonts;
    fonts.icon = base;
    fonts.icon.setPixelSize(22);
    fonts.name = base;
    fonts.name.setPixelSize(14);
    fonts.name.setBold(true);
    fonts.detail = base;
    fonts.detail.setPixelSize(12);
    fonts.price = base;
    fonts.price.setBold(true);
    fonts.stock = base;
    fonts.stock.setPixelSize(11);
    return fonts;
}

// With a right column of 60 and a text column of 35 the row is 20 + 60 + 12 = 92 high.
// layoutProductCard takes the 12 off again for the card and the two margins of 10 for its inside,
// which leaves the 60.
int productRowHeight(const ProductCardFonts &fonts)
{
    return 2 * kMargin + std::max(rightColumnHeight(fonts), textColumnHeight(fonts)) + kProductRowGap;
}

ProductCardLayout layoutProductCard(
    const QRect &row, const ProductRowView &view, bool selectionMode, const ProductCardFonts &fonts)
{
    ProductCardLayout layout;
    layout.card = row.adjusted(0, 0, -1, -kProductRowGap);
    const QRect inner = layout.card.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    int left = inner.left();

    // Outside selection mode `check` stays an empty rectangle and the left edge does not move, so
    // the icon takes its place.
    if (selectionMode) {
        layout.check = QRect(left, inner.center().y() - kCheckSize / 2, kCheckSize, kCheckSize);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. A box starting at
        // 10 covers 10 to 27, and the icon begins at 36.
        left = layout.check.right() + 1 + kSpacing;
    }
    const QSize iconSize = textSize(fonts.icon, kIconGlyph);
    layout.icon
        = QRect(left, inner.center().y() - iconSize.height() / 2, iconSize.width() + 8, iconSize.height());
    left = layout.icon.right() + 1 + kSpacing;

    // The right column takes what it needs; the texts get the rest.
    layout.priceNeeded = textSize(fonts.price, view.priceText);
    const QSize stockText = textSize(fonts.stock, view.stockText);
    // The label's ground is its text plus padding on both sides: a text of 40 by 13 needs 52 by
    // 17.
    layout.stockNeeded = stockText + QSize(2 * kStockPadX, 2 * kStockPadY);
    const QSize dots = textSize(fonts.detail, kDotsGlyph);
    // The widest of the three parts sets the column's width; each part is then aligned to the
    // right edge on its own.
    const int rightWidth = std::max({ layout.priceNeeded.width(), layout.stockNeeded.width(), dots.width() });
    const int right = inner.right();
    int y = inner.top() + (inner.height() - rightColumnHeight(fonts)) / 2;
    layout.price = QRect(
        right - layout.priceNeeded.width() + 1, y, layout.priceNeeded.width(), layout.priceNeeded.height());
    y += layout.priceNeeded.height() + kLineGap;
    layout.stock = QRect(
        right - layout.stockNeeded.width() + 1, y, layout.stockNeeded.width(), layout.stockNeeded.height());
    y += layout.stockNeeded.height() + kLineGap;
    layout.dots = QRect(right - dots.width() + 1, y, dots.width(), dots.height());

    // With the right edge at 200 and a column 52 wide, the column starts at 149 and the texts end
    // at 140, which leaves 8 free pixels between them.
    const int textRight = right - rightWidth - kSpacing;
    // In a very narrow row the difference turns negative; the texts then get width 0.
    const int textWidth = std::max(0, textRight - left + 1);
    int textTop = inner.top() + (inner.height() - textColumnHeight(fonts)) / 2;
    const QFontMetrics nameMetrics(fonts.name);
    layout.name = QRect(left, textTop, textWidth, nameMetrics.height());
    // Cut with the metrics of the font the name is drawn in; measured in another font, the text
    // could overrun its rectangle.
    layout.elidedName = nameMetrics.elidedText(view.name, Qt::ElideRight, textWidth);
    textTop += nameMetrics.height() + kLineGap;
    const QFontMetrics detailMetrics(fonts.detail);
    layout.detail = QRect(left, textTop, textWidth, detailMetrics.height());
    layout.elidedDetail = detailMetrics.elidedText(view.detailLine, Qt::ElideRight, textWidth);
    return layout;
}

} // namespace sorvik::inventory
