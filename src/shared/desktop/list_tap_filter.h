#pragma once

#include <QElapsedTimer>
#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>

class QAbstractItemView;

namespace sorvik {

// Taps and long presses on the rows of an item view: a left-button release
// on the row it was pressed on is a tap, or a long press when the button
// was held half a second or more; Return, Enter or Space tap the current
// row. Installed on the view by its constructor and owned by it.
class ListTapFilter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    explicit ListTapFilter(QAbstractItemView *view);

Q_SIGNALS:
    void tapped(const QModelIndex &index);
    void longPressed(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    // Kept apart: while the view is being destroyed it is no longer a view,
    // and its events must not call into it.
    QObject *m_viewport;
    QPersistentModelIndex m_pressedIndex;
    QElapsedTimer m_pressed;
};

} // namespace sorvik
