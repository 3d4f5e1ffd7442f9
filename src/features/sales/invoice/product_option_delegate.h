#pragma once

#include <QStyledItemDelegate>

namespace sorvik::sales {

// Paints one row of the product search: the name over its stock chip (red
// when none is left) and SKU, or for the new-product offer the typed name in
// orange over "Add as new product".
class ProductOptionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 46;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::sales
