// The program's start-up on a data folder, up to the dashboard filled in:
// paints the splash and opens the folder as the program does, shows the
// dashboard in a window and prints two lines that bench_startup reads:
//   first-frame peak_kb=<VmHWM>   when the splash first painted
//   loaded peak_kb=<VmHWM>        when the dashboard's figures were in
// Usage: sorvik_dashboard_probe <data folder> <company id>
#include "shared/desktop/app_theme.h"
#include "app/data_folder_opening.h"
#include "app/first_frame_probe.h"
#include "app/opening_window.h"
#include "backend/backend_client.h"
#include "core/app_fonts.h"
#include "core/app_globals.h"
#include "features/dashboard/dashboard_data_loader.h"
#include "features/dashboard/dashboard_view.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

using namespace sorvik;

namespace {

void report(const char *what)
{
    std::printf("%s peak_kb=%lld\n", what, static_cast<long long>(peakResidentKb()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: sorvik_dashboard_probe <data folder> <company id>\n");
        return 2;
    }
    installApplicationFont();
    applyAppTheme(app);
    FirstFrameProbe painted([] { report("first-frame"); }, &app);
    std::unique_ptr<QWidget> openingWindow = showOpeningWindow();
    const OpenedDataFolder opened = openDataFolder(arguments.at(1));
    if (!opened.client) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.failure->message()));
        return 1;
    }
    backend::setBackend(opened.client);
    AppGlobals::currentCompanyId = arguments.at(2);
    AppGlobals::currentCompanyName = QStringLiteral("Busy Shop");
    AppGlobals::currentBusinessCategory = QStringLiteral("General");

    QWidget window;
    window.resize(1280, 900);
    auto *view = new DashboardView(&window);
    view->resize(1280, 900);
    view->data().setClock([] { return QDateTime(QDate(2026, 11, 15), QTime(12, 0)); });
    QObject::connect(&view->data(), &DashboardDataLoader::figuresChanged, &app, [] {
        // After the filled-in dashboard painted.
        QTimer::singleShot(0, [] {
            report("loaded");
            QCoreApplication::exit(0);
        });
    });
    window.show();
    openingWindow.reset();
    // The figures fill in after the window appears, as on the home screen.
    QTimer::singleShot(0, view, [view] { view->refresh(); });
    const int code = QApplication::exec();
    AppGlobals::currentCompanyId.reset();
    backend::setBackend(nullptr);
    return code;
}
