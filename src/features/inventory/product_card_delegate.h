#pragma once

#include "features/inventory/product_card_layout.h"

#include <QStyledItemDelegate>

namespace sorvik::inventory {

// Paints one row of ProductRowsModel as the product card: tinted ground,
// check box in selection mode, icon, name and detail line, price, stock
// label and three-dot mark.
class ProductCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ProductCardDelegate(QObject *parent = nullptr);

    // Where the parts of the card at `index` go in a row of `row`'s size.
    ProductCardLayout layoutFor(const QModelIndex &index, const QRect &row, const QFont &base) const;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::inventory
