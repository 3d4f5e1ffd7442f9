#pragma once

#include <QStyledItemDelegate>

namespace sorvik {

// Paints one row of CompanyCardsModel as the company card: the name with
// "✓ Currently Open" beside it on the highlighted company, the menu mark
// where the account may rename or delete, the shared role on the shared
// tab, and the hint. The highlighted card has a green border.
class CompanyCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the menu mark of the card drawn in `row` sits.
    static QRect menuArea(const QRect &row);
    // The card whose menu mark is under the mouse (none: invalid).
    void setHoveredMenu(const QModelIndex &index) { m_hoveredMenu = index; }

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPersistentModelIndex m_hoveredMenu;
};

} // namespace sorvik
