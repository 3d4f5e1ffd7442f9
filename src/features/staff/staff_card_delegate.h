#pragma once

#include <QStyledItemDelegate>

namespace sorvik::staff {

// Paints one row of StaffRowsModel as the staff card: a person symbol, the
// title, the phone when there is one, the role badge with the permission
// summary beside it, and a chevron.
class StaffCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::staff
