/*
 * Turns a left press and release on the same row into a tap or, when held long enough, a long
 * press, and Return, Enter or Space on the current row into a tap. Mouse events arrive at the
 * viewport and keys at the view, so the filter watches both.
 */
#include "shared/desktop/list_tap_filter.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace sorvik {

ListTapFilter::ListTapFilter(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
    , m_viewport(view->viewport())
{
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
}

bool ListTapFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex current = m_view->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && current.isValid()) {
            Q_EMIT tapped(current);
            return true;
        }
        return false;
    }
    if (watched != m_viewport)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressedIndex = m_view->indexAt(mouse->position().toPoint());
            m_pressed.start();
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The running timer marks a pending press. The second press of a double-click arrives as a
        // different event type and starts no timer, so its release gives no second tap.
        if (mouse->button() != Qt::LeftButton || !m_pressed.isValid())
            return false;
        // A press held for exactly kLongPressMs already counts as long.
        const bool longPress = m_pressed.elapsed() >= kLongPressMs;
        m_pressed.invalidate();
        const QModelIndex released = m_view->indexAt(mouse->position().toPoint());
        // A press dragged off its row is no tap.
        if (!released.isValid() || released != QModelIndex(m_pressedIndex))
            return false;
        // Emitted last: a handler may reset the model or close the screen.
        if (longPress)
            Q_EMIT longPressed(released);
        else
            Q_EMIT tapped(released);
    }
    // Mouse events are passed on, so the view still handles selection itself.
    return false;
}

} // namespace sorvik
