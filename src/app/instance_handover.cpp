/*
 * Covers both sides of a second start. The new process keeps calling the running one until it
 * answers or the time is up, while the running one answers relay signals by raising its window and
 * holding the link. The coroutines at the end wait for a link's outcome and report it in a window
 * that may have closed meanwhile.
 */
#include "app/instance_handover.h"

#include "app/deep_link_relay.h"
#include "app/startup_session.h"
#include "shared/desktop/snack_bar.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace sorvik {

namespace {

// The running instance takes its lock before it listens, and answers from
// its event loop: give it a few seconds, then say it is not responding.
constexpr int kHandOverMs = 5000;
constexpr int kRefusedLinkShownMs = 8000;

} // namespace

bool handOverToRunningInstance(const DeepLinkRelay &relay, const std::optional<QUrl> &link)
{
    const QDeadlineTimer deadline(kHandOverMs);
    while (true) {
        // At least 1 ms, so the last attempt still gets a wait.
        const int left = int(std::max<qint64>(1, deadline.remainingTime()));
        if (link ? relay.sendToRunning(*link, left) : relay.askRunningToShow(left))
            return true;
        if (deadline.hasExpired()) {
            qWarning().noquote() << QStringLiteral(
                "Another Sorvik ERP uses this data folder but did not answer");
            return false;
        }
        // Keeps the loop from spinning when an attempt fails at once.
        QThread::msleep(100);
    }
}

void answerWhileOpening(DeepLinkRelay &relay, QWidget &openingWindow, std::optional<QUrl> &heldLink)
{
    QWidget *shown = &openingWindow;
    QObject::connect(&relay, &DeepLinkRelay::showRequested, shown, [shown] { bringForward(*shown); });
    // heldLink is captured by reference and must outlive the opening window. A later link replaces
    // an earlier one.
    QObject::connect(&relay, &DeepLinkRelay::linkReceived, shown, [shown, &heldLink](const QUrl &link) {
        heldLink = link;
        bringForward(*shown);
    });
}

void bringForward(QWidget &window)
{
    window.showNormal();
    window.raise();
    window.activateWindow();
}

void showRefusedLink(QWidget &window)
{
    showSnackBar(&window, refusedLinkText(), SnackKind::Error, kRefusedLinkShownMs);
}

QCoro::Task<> showLinkOutcome(QWidget &window, QCoro::Task<bool> accepted)
{
    // The window can be destroyed during the wait, so only this pointer is used afterwards.
    QPointer<QWidget> shown(&window);
    const bool ok = co_await accepted;
    if (!ok && shown)
        showRefusedLink(*shown);
}

QCoro::Task<> showStaffLinkOutcome(QWidget &window, QCoro::Task<StaffLinkAnswer> answer)
{
    QPointer<QWidget> shown(&window);
    const StaffLinkAnswer answered = co_await answer;
    if (shown)
        showSnackBar(shown, answered.text, answered.accepted ? SnackKind::Success : SnackKind::Error,
            kRefusedLinkShownMs);
}

} // namespace sorvik
