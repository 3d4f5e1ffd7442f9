/*
 * Draws each product row as a card from what the model's roles return. paint and layoutFor both
 * compute the places through layoutProductCard, so for the same row rectangle and font they agree
 * on where each part lies. sizeHint takes the height from the same set of fonts. No layout is kept
 * between calls, so a change in the model shows at the next paint.
 */
#include "features/inventory/product_card_delegate.h"

#include "features/inventory/product_rows_model.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace sorvik::inventory {

namespace {

constexpr qreal kRadius = 10;

// A selected card gets one flat colour, whatever its category. Otherwise the ground runs from left
// to right into one of two shades, chosen by `customerCategory`.
void paintGround(QPainter &painter, const QRectF &card, bool selected, bool customerCategory)
{
    QPainterPath shape;
    // A one-pixel outline is centred on its path, so the half-pixel inset puts it on whole pixels
    // inside the card. Without it, antialiasing would spread the border over two pixels and past
    // the card's edge.
    shape.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    if (selected) {
        painter.fillPath(shape, productCardColors().selectedGround);
        painter.setPen(productCardColors().selectedBorder);
    } else {
        QLinearGradient shade(card.topLeft(), card.topRight());
        shade.setColorAt(0, productCardColors().ground);
        shade.setColorAt(
            1, customerCategory ? productCardColors().customerShade : productCardColors().otherShade);
        painter.fillPath(shape, shade);
        painter.setPen(productCardColors().border);
    }
    painter.drawPath(shape);
}

} // namespace

ProductCardDelegate::ProductCardDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// `base` must be the font the row is painted with, since the text widths and heights that place
// the parts are measured from it.
ProductCardLayout ProductCardDelegate::layoutFor(
    const QModelIndex &index, const QRect &row, const QFont &base) const
{
    const auto view = index.data(ProductRowsModel::RowViewRole).value<ProductRowView>();
    const bool selecting = index.data(ProductRowsModel::SelectionModeRole).toBool();
    return layoutProductCard(row, view, selecting, ProductCardFonts::from(base));
}

void ProductCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // If the role holds no ProductRowView, value() returns a default-constructed one.
    const auto view = index.data(ProductRowsModel::RowViewRole).value<ProductRowView>();
    const bool selecting = index.data(ProductRowsModel::SelectionModeRole).toBool();
    const bool selected = index.data(ProductRowsModel::SelectedRole).toBool();
    const ProductCardFonts fonts = ProductCardFonts::from(option.font);
    const ProductCardLayout layout = layoutProductCard(option.rect, view, selecting, fonts);
    const ProductCardColors &colors = productCardColors();

    // Paired with restore() at the end: the view goes on using this painter, and the font, pen and
    // antialiasing set here would otherwise carry over to what it draws next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The ground comes first because everything after it is drawn on top.
    paintGround(*painter, layout.card, selected, index.data(ProductRowsModel::CustomerCategoryRole).toBool());

    if (selecting) {
        QStyleOptionButton check;
        check.rect = layout.check;
        check.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
        // The option may come without a widget; the application's style then draws the check box.
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
    }

    painter->setFont(fonts.icon);
    painter->setPen(colors.icon);
    // The layout measures this same glyph to size the icon's rectangle, so change it in both
    // places. The three-dot mark below is bound in the same way.
    painter->drawText(layout.icon, Qt::AlignCenter, QStringLiteral("\u25A6"));

    painter->setFont(fonts.name);
    painter->setPen(option.palette.color(QPalette::Text));
    // The layout has already cut this text to the rectangle's width, measured in the same font
    // that is set here.
    painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter, layout.elidedName);
    painter->setFont(fonts.detail);
    painter->setPen(colors.detail);
    painter->drawText(layout.detail, Qt::AlignLeft | Qt::AlignVCenter, layout.elidedDetail);

    painter->setFont(fonts.price);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(layout.price, Qt::AlignRight | Qt::AlignVCenter, view.priceText);

    QPainterPath chip;
    chip.addRoundedRect(QRectF(layout.stock), 6, 6);
    // Filled before the label's text, which would otherwise be covered.
    painter->fillPath(chip, view.stockBackground);
    painter->setFont(fonts.stock);
    painter->setPen(view.stockColor);
    painter->drawText(layout.stock, Qt::AlignCenter, view.stockText);

    painter->setFont(fonts.detail);
    painter->setPen(colors.detail);
    painter->drawText(layout.dots, Qt::AlignCenter, QStringLiteral("\u22EE"));
    painter->restore();
}

// The index plays no part, so rows shown in the same font have the same height whatever they
// contain.
QSize ProductCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return { option.rect.width(), productRowHeight(ProductCardFonts::from(option.font)) };
}

} // namespace sorvik::inventory
