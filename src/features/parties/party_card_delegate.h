#pragma once

#include <QStyledItemDelegate>

namespace sorvik::parties {

// Paints one row of PartyRowsModel as the party card: the initial on a
// faint disc, the name in bold cut with "…", the type label, the phone line
// and a chevron, in the customer's green or the supplier's orange. It shows
// no balance.
class PartyCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::parties
