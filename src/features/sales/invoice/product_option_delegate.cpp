/*
 * Paints a product search row in two halves from the roles of ProductOptionsModel and fixes the
 * row height. The name goes in the upper half; the lower half holds either the stock chip and SKU
 * or the hint for a new product. It keeps no state of its own, so what a row shows depends on the
 * index and the style option alone.
 */
#include "features/sales/invoice/product_option_delegate.h"

#include "features/sales/common/sales_row_paint.h"
#include "features/sales/invoice/product_options_model.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"

#include <QPainter>

namespace sorvik::sales {

void ProductOptionDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view's painter is shared with other rows, so the pen and font set below must be restored
    // on both ways out.
    painter->save();
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        painter->fillRect(option.rect, theme::hoverTint);
    const QRect row = option.rect.adjusted(8, 2, -8, -2);
    // At the hinted height of 46 the inset row is 42 high and each half gets 21; with an odd
    // height the lower half takes the spare pixel. QRect::bottom() is the last row inside, hence
    // the + 1 below.
    const QRect top(row.left(), row.top(), row.width(), row.height() / 2);
    const QRect bottom(row.left(), top.bottom() + 1, row.width(), row.height() - top.height());
    const QFontMetrics metrics(option.font);
    const QString name
        = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, top.width());

    if (index.data(ProductOptionsModel::IsNewRole).toBool()) {
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(ui::kOrange);
        painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->setFont(option.font);
        painter->setPen(ui::kGrey);
        painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Add as new product"));
        painter->restore();
        return;
    }

    painter->setFont(option.font);
    painter->setPen(theme::text);
    painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter, name);
    const bool empty = index.data(ProductOptionsModel::StockEmptyRole).toBool();
    const int chipRight = ui::paintChip(painter, bottom.left(), bottom.center().y(),
        index.data(ProductOptionsModel::StockTextRole).toString(), empty ? ui::kRed : ui::kGreen,
        option.font);
    const QString sku = index.data(ProductOptionsModel::SkuRole).toString();
    if (!sku.isEmpty()) {
        // The SKU starts 6 pixels after the chip and is elided to the width the chip leaves.
        const QRect skuRect(chipRight + 6, bottom.top(), bottom.right() - chipRight - 6, bottom.height());
        painter->setPen(ui::kGrey);
        painter->drawText(skuRect, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(QStringLiteral("· SKU: ") + sku, Qt::ElideRight, skuRect.width()));
    }
    painter->restore();
}

QSize ProductOptionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Only the height is decided here; the width is passed back as the view gave it.
    return { option.rect.width(), kRowHeight };
}

} // namespace sorvik::sales
