/*
 * Prints the process's peak memory when the first widget is painted and again when a main window
 * first paints, if an environment variable asks for it. Each probe is an event filter on the whole
 * application that removes itself after its first match and then runs its callback once.
 */
#include "app/first_frame_probe.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace sorvik {

FirstFrameProbe::FirstFrameProbe(
    std::function<void()> painted, QObject *parent, std::function<bool(QWidget *)> inWindow)
    : QObject(parent)
    , m_painted(std::move(painted))
    , m_inWindow(std::move(inWindow))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    // Without a window test, a paint of any widget counts; with one, the widget's top-level window
    // must pass it.
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
        && (!m_inWindow || m_inWindow(static_cast<QWidget *>(watched)->window()))) {
        m_seen = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // After this paint reaches the window's backing store.
        QTimer::singleShot(0, this, [this] { m_painted(); });
    }
    // The event is only observed; returning true would stop the widget from painting.
    return false;
}

void FirstFrameProbe::installWhenAsked(QApplication &app)
{
    const QByteArray mode = qgetenv("SORVIK_FIRST_FRAME_PROBE");
    if (mode.isEmpty())
        return;
    new FirstFrameProbe(
        [] {
            std::printf("first-frame peak_kb=%lld\n", static_cast<long long>(peakResidentKb()));
            std::fflush(stdout);
        },
        &app);
    new FirstFrameProbe(
        [mode] {
            std::printf("main-window peak_kb=%lld\n", static_cast<long long>(peakResidentKb()));
            std::fflush(stdout);
            // Any non-empty value turns the printing on, but only "quit" also ends the program.
            if (mode == "quit")
                QCoreApplication::exit(0);
        },
        &app, [](QWidget *window) { return qobject_cast<QMainWindow *>(window) != nullptr; });
}

// Reads the peak from the VmHWM line, so "VmHWM: 51234 kB" gives 51234. Returns 0 where that file
// or line does not exist.
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

} // namespace sorvik
