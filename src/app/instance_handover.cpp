#include "app/instance_handover.h"

#include "app/deep_link_relay.h"
#include "app/startup_session.h"
#include "shared/desktop/snack_bar.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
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
        const int left = int(std::max<qint64>(1, deadline.remainingTime()));
        if (link ? relay.sendToRunning(*link, left) : relay.askRunningToShow(left))
            return true;
        if (deadline.hasExpired()) {
            qWarning().noquote() << QStringLiteral(
                "Another Sorvik ERP uses this data folder but did not answer");
            return false;
        }
        QThread::msleep(100);
    }
}

std::unique_ptr<QMessageBox> notRespondingWindow(const QString &folder)
{
    auto window = std::make_unique<QMessageBox>();
    window->setObjectName(QStringLiteral("notRespondingWindow"));
    window->setIcon(QMessageBox::Warning);
    window->setWindowTitle(QStringLiteral("Sorvik ERP"));
    window->setText(QStringLiteral("Sorvik ERP is already open on this data folder but is not responding."));
    window->setInformativeText(QStringLiteral(
        "Folder: %1\n\nNothing was changed. Wait a moment and start the program again, or close the "
        "open Sorvik ERP first (end it in the task manager if it does not close).")
                                   .arg(QDir::toNativeSeparators(folder)));
    window->setStandardButtons(QMessageBox::Close);
    return window;
}

void answerWhileOpening(DeepLinkRelay &relay, QWidget &openingWindow, std::optional<QUrl> &heldLink)
{
    QWidget *shown = &openingWindow;
    QObject::connect(&relay, &DeepLinkRelay::showRequested, shown, [shown] { bringForward(*shown); });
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
    QPointer<QWidget> shown(&window);
    const bool ok = co_await accepted;
    if (!ok && shown)
        showRefusedLink(*shown);
}

} // namespace sorvik
