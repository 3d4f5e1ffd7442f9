#include "app/host_main_window.h"

#include "app/host_platform.h"
#include "app/host_window_geometry.h"
#include "core/debug_log.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace sorvik {

namespace {

// The window's place and size, frame included, inside the free area of the
// screen it opens on (a 1280x720 screen with a task bar is smaller than it).
host::WindowRect mainWindowRect(const QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return host::kMainWindowLogicalRect;
    const QRect free = screen->availableGeometry();
    return host::placedInside(
        host::kMainWindowLogicalRect, { free.x(), free.y(), free.width(), free.height() });
}

// The frame is known only once the window is shown: take it off the size.
void fitFrame(QWidget &window)
{
    const host::WindowRect rect = mainWindowRect(window);
    const QSize frame = window.frameGeometry().size() - window.size();
    if (frame.width() > 0 || frame.height() > 0)
        window.resize(rect.width - frame.width(), rect.height - frame.height());
    window.move(rect.x, rect.y);
}

} // namespace

void placeMainWindow(QWidget &window)
{
    const host::WindowRect rect = mainWindowRect(window);
    window.resize(rect.width, rect.height);
    window.move(rect.x, rect.y);
}

int runMainWindow(const std::function<std::unique_ptr<QWidget>()> &create)
{
    std::unique_ptr<QWidget> window;
    try {
        window = create();
    } catch (const std::exception &error) {
        logError(QStringLiteral("The main window could not be created: "), QString::fromUtf8(error.what()));
    }
    if (!window)
        return 1;
    window->setWindowTitle(QString::fromLatin1(host::kMainWindowTitle));
    placeMainWindow(*window);
    followWindowChrome(*window);
    window->show();
    QWidget *shown = window.get();
    QTimer::singleShot(0, shown, [shown] { fitFrame(*shown); });
    return QApplication::exec();
}

} // namespace sorvik
