#include "app/opening_window.h"

#include "app/host_main_window.h"
#include "app/splash_view.h"
#include "app/startup_gate_logic.h"

#include <QCoreApplication>

namespace sorvik {

std::unique_ptr<SplashView> showOpeningWindow()
{
    auto window = std::make_unique<SplashView>(StartupGateLogic::kEntranceMs);
    window->setWindowFlag(Qt::SplashScreen);
    window->setWindowTitle(QStringLiteral("Opening Sorvik ERP"));
    placeMainWindow(*window);
    window->show();
    // Paint now: the opening that follows holds the event loop.
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return window;
}

} // namespace sorvik
