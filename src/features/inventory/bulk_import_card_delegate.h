#pragma once

#include <QStyledItemDelegate>

namespace sorvik {

// Paints one import preview card: a tick or a warning, the name (or
// "(Missing name)"), its details or the reason it will not import, a GST
// badge, "Tap to edit" and a delete symbol. A click on the symbol asks to
// remove the row; a click elsewhere asks to edit it.
class BulkImportCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Where the delete symbol of a card in `cardRect` lies.
    static QRect deleteRect(const QRect &cardRect);

Q_SIGNALS:
    void editRequested(int row);
    void removeRequested(int row);
};

} // namespace sorvik
