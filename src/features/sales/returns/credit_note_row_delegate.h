#pragma once

#include "shared/desktop/documents/document_list_kind.h"

#include <QIcon>
#include <QList>
#include <QStyledItemDelegate>

#include <optional>

namespace sorvik::sales {

// Paints one credit note of the list: number over party and date, the amount
// and the row's actions (edit, print, delete) as icons at the right. A click
// on an icon is reported as actionClicked; the rest of the row does nothing.
class CreditNoteRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Action = ui::RowAction;
    static constexpr int kRowHeight = 64;

    explicit CreditNoteRowDelegate(QObject *parent = nullptr);

    // The actions shown on every row, left to right.
    void setActions(const QList<Action> &actions) { m_actions = actions; }
    const QList<Action> &actions() const { return m_actions; }
    // Where an action's icon sits in a row drawn at `row`; empty when not shown.
    QRect actionRect(const QRect &row, Action action) const;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

Q_SIGNALS:
    void actionClicked(sorvik::ui::RowAction action, const QModelIndex &index);

private:
    std::optional<Action> actionAt(const QRect &row, const QPoint &point) const;

    QList<Action> m_actions;
    QIcon m_edit;
    QIcon m_print;
    QIcon m_delete;
};

} // namespace sorvik::sales
