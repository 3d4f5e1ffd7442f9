/*
 * Closes a screen through the navigator, asking first when its guard reports unsaved work. The
 * guard is a direct child of its screen, so it is found from the screen alone and deleted with it.
 */
#include "shared/desktop/leave_guard.h"

#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"

namespace sorvik {

LeaveGuard::LeaveGuard(QWidget *screen, std::function<bool()> holdsWork)
    : QObject(screen)
    , m_screen(screen)
    , m_holdsWork(std::move(holdsWork))
{
    setObjectName(QStringLiteral("leaveGuard"));
}

LeaveGuard *LeaveGuard::of(const QWidget *screen)
{
    return screen ? screen->findChild<LeaveGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QCoro::Task<void> LeaveGuard::leave()
{
    // Held in the coroutine's own frame, because the guard and its members may be gone once the
    // question is answered.
    QPointer<QWidget> screen = m_screen;
    if (!screen)
        co_return;
    if (holdsWork()) {
        const bool discard = co_await askDiscardWork();
        if (!discard)
            co_return;
    }
    // The screen may have closed while the question was open, so it is checked again before the
    // pop.
    if (!stillShown(screen))
        co_return;
    if (Navigator *nav = Navigator::current())
        nav->pop(screen);
}

void guardLeaving(QWidget *screen, std::function<bool()> holdsWork)
{
    // A second call changes nothing: the first guard and its holdsWork stay.
    if (!screen || LeaveGuard::of(screen))
        return;
    new LeaveGuard(screen, std::move(holdsWork));
}

void leaveScreen(QWidget *screen)
{
    if (LeaveGuard *guard = LeaveGuard::of(screen)) {
        guard->leave();
        return;
    }
    if (Navigator *nav = Navigator::current())
        nav->pop(screen);
}

QString discardQuestionTitle()
{
    return QStringLiteral("Discard this bill?");
}

QCoro::Task<bool> askDiscardWork()
{
    return askConfirmation(discardQuestionTitle(), QStringLiteral("What you entered here will be lost."),
        QStringLiteral("Discard"), ui::kRed);
}

} // namespace sorvik
