#include "app/host_main_window.h"

#include "app/host_platform.h"
#include "app/host_window_geometry.h"
#include "core/debug_log.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace sorvik {

namespace {

constexpr host::WindowRect kRect = host::kMainWindowLogicalRect;

// The frame is known only once the window is shown: take it off the size.
void fitFrame(QWidget &window)
{
    const QSize frame = window.frameGeometry().size() - window.size();
    if (frame.width() > 0 || frame.height() > 0)
        window.resize(kRect.width - frame.width(), kRect.height - frame.height());
    window.move(kRect.x, kRect.y);
}

} // namespace

void placeMainWindow(QWidget &window)
{
    window.resize(kRect.width, kRect.height);
    window.move(kRect.x, kRect.y);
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
