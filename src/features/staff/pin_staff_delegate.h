#pragma once

#include <QStyledItemDelegate>

namespace sorvik::staff {

// Paints one row of PinStaffModel as an entry of the PIN sign-in's staff
// list: the initial in a round badge, the name, the role line and a chevron.
class PinStaffDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height of one entry, with the gap under it.
    static int rowHeight(const QFont &base);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::staff
