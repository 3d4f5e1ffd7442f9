#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace sorvik::ui {

// Paints one document row of a list: the party's name (cut with an
// ellipsis), below it a detail line, and at the right the amount and a
// "more" mark. Rows are painted only as they scroll into view.
class DocumentRowDelegate : public QStyledItemDelegate
{
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, AmountRole, RecordIndexRole };

    // `offersMore`: the row opens options when tapped, shown by a "more" mark.
    DocumentRowDelegate(QColor amountColour, QObject *parent, bool offersMore = true);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_amountColour;
    bool m_offersMore = true;
};

} // namespace sorvik::ui
