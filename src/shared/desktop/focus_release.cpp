#include "shared/desktop/focus_release.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace sorvik {

namespace {

// Controls accept their mouse presses; a press nobody accepted travels up to
// the screen, where this filter sees it.
class FocusRelease : public QObject
{
public:
    explicit FocusRelease(QWidget *screen)
        : QObject(screen)
        , m_screen(screen)
    {
        setObjectName(QStringLiteral("focusRelease"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_screen && event->type() == QEvent::MouseButtonPress) {
            QWidget *focused = QApplication::focusWidget();
            if (focused && m_screen->isAncestorOf(focused))
                focused->clearFocus();
        }
        return false;
    }

private:
    QWidget *m_screen;
};

} // namespace

void installFocusRelease(QWidget *screen)
{
    if (!screen || screen->findChild<QObject *>(QStringLiteral("focusRelease"), Qt::FindDirectChildrenOnly))
        return;
    screen->installEventFilter(new FocusRelease(screen));
}

} // namespace sorvik
