#pragma once

#include <QStyledItemDelegate>

namespace sorvik::payments {

// Paints one payment of the payments list as a card: the direction arrow,
// the party, the note or type, the date line with the receipt number and
// the mode and status labels, and the amount at the right. Cards are
// painted only as they scroll into view.
class PaymentCardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::payments
