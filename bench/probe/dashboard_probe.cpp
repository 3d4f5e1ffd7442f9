// The program's start-up on a signed-in shop, up to the dashboard's figures
// shown: the same steps as the program's main() (the splash, the data folder
// opened, the saved session restored, the main window with its gate), then
// the company the gate's chooser opens by itself and the home screen. Prints
// the lines bench_startup reads, each once:
//   first-frame peak_kb=<VmHWM>   the splash first painted
//   main-window peak_kb=<VmHWM>   the main window first painted
//   companies peak_kb=<VmHWM>     the company chooser shown
//   dashboard peak_kb=<VmHWM>     the home screen's dashboard made
//   loaded peak_kb=<VmHWM>        its figures painted
// Usage: sorvik_dashboard_probe <data folder>
#include "app/data_folder_opening.h"
#include "app/first_frame_probe.h"
#include "app/host_main_window.h"
#include "app/main_window.h"
#include "app/opening_window.h"
#include "app/startup_session.h"
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "features/auth/company_selection_screen.h"
#include "features/dashboard/dashboard_data_loader.h"
#include "features/dashboard/dashboard_view.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <cstdio>

using namespace sorvik;

namespace {

void report(const char *what)
{
    std::printf("%s peak_kb=%lld\n", what, static_cast<long long>(peakResidentKb()));
    std::fflush(stdout);
}

// Looks every few milliseconds for the chooser and then the dashboard in
// the main window; the figures' first change after that ends the run.
class StepWatcher : public QObject
{
public:
    explicit StepWatcher(QObject *parent)
        : QObject(parent)
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, &StepWatcher::look);
        m_timer.start();
    }

private:
    void look()
    {
        QMainWindow *window = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            window = window ? window : qobject_cast<QMainWindow *>(top);
        if (!window)
            return;
        if (!m_companiesSeen && window->findChild<CompanySelectionScreen *>()) {
            m_companiesSeen = true;
            report("companies");
        }
        auto *view = window->findChild<DashboardView *>();
        if (!view)
            return;
        m_timer.stop();
        report("dashboard");
        connect(
            &view->data(), &DashboardDataLoader::figuresChanged, this,
            [] {
                // After the filled-in dashboard painted.
                QTimer::singleShot(0, [] {
                    report("loaded");
                    QCoreApplication::exit(0);
                });
            },
            Qt::SingleShotConnection);
    }

    QTimer m_timer;
    bool m_companiesSeen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Sorvik"));
    QApplication::setApplicationName(QStringLiteral("Sorvik ERP"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: sorvik_dashboard_probe <data folder>\n");
        return 2;
    }
    installApplicationFont();
    applyAppTheme(app);
    FirstFrameProbe painted([] { report("first-frame"); }, &app);
    FirstFrameProbe mainPainted([] { report("main-window"); }, &app,
        [](QWidget *window) { return qobject_cast<QMainWindow *>(window) != nullptr; });
    std::unique_ptr<QWidget> openingWindow = showOpeningWindow();
    const OpenedDataFolder opened = openDataFolder(arguments.at(1));
    if (!opened.client) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.failure->message()));
        return 1;
    }
    backend::setBackend(opened.client);
    QCoro::waitFor(prepareSession(backend::backend().auth(), std::nullopt));
    if (!backend::backend().auth().currentSession()) {
        std::fprintf(stderr, "the data folder holds no signed-in session\n");
        return 1;
    }
    StepWatcher watcher(&app);
    const int code = runMainWindow([&openingWindow]() -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<MainWindow>();
        openingWindow.reset();
        return window;
    });
    backend::setBackend(nullptr);
    return code;
}
