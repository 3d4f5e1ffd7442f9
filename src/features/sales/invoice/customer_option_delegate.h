#pragma once

#include <QStyledItemDelegate>

namespace sorvik::sales {

// Paints one customer of the picker: the initial in a round badge, the name
// and, at the right, the balance chip (due orange, advance green, none grey).
class CustomerOptionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::sales
