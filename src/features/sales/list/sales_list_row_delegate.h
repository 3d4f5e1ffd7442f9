#pragma once

#include <QStyledItemDelegate>

namespace sorvik::sales {

// Paints one invoice row: the customer's name (cut with an ellipsis), below
// it the bill line, and at the right the amount and a "more" mark. Rows are
// painted only as they scroll into view.
class SalesListRowDelegate : public QStyledItemDelegate
{
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, AmountRole, RecordIndexRole };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::sales
