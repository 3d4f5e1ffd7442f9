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

    DocumentRowDelegate(QColor amountColour, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_amountColour;
};

} // namespace sorvik::ui
