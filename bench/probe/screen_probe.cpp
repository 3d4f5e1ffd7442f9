// One screen's first open in a fresh process, as the program meets it: the
// data folder opened as at start (its whole-file check then runs behind),
// the program's font and style sheet applied and its main window painted,
// then the screen made, pushed on the window's navigator and painted once
// its first load has ended. Prints one line for bench_first_opens:
//   opened first_ms=<ms> gap_ms=<ms> cpu_ms=<ms> gap_cpu_ms=<ms> rows=<n>
// `first_ms` is from the screen's making to its painted first load (for a
// report moved to another period, from picking it to its paint); `gap_ms`
// the longest the window's thread went without a turn of its event loop
// from the screen's making on; `cpu_ms` the processor time of every thread
// of the process over `first_ms`; `gap_cpu_ms` the window thread's own work
// in its longest gap.
// Usage:
//   sorvik_screen_probe <data folder> <company id> ledger <party id>
//   sorvik_screen_probe <data folder> <company id> report <name> <period>
// A report's period is "This Month", "This Year" or "All Time" (picked in
// the viewer once it opened on this month); the name "Profit & Loss" opens
// that screen, its period any of its choices.
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/embedded/embedded_backend.h"
#include "core/preferences.h"
#include "features/parties/party_ledger_rows_model.h"
#include "features/parties/party_ledger_screen.h"
#include "features/reports/generic_report_viewer.h"
#include "features/reports/pl_report_screen.h"
#include "features/reports/report_range.h"
#include "features/reports/report_rows_model.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "support/event_loop_gaps.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

#include <time.h>

using namespace sorvik;

namespace {

qint64 processBusyNs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The clocks of one open: restarted for the part that counts, the gaps
// watched from the screen's making to its last paint.
class OpenClock
{
public:
    void restart()
    {
        m_timer.start();
        m_busyFrom = processBusyNs();
    }
    void startWatching()
    {
        restart();
        m_gaps.start();
    }
    void print(int rows)
    {
        const double firstMs = double(m_timer.nsecsElapsed()) / 1e6;
        const double cpuMs = double(processBusyNs() - m_busyFrom) / 1e6;
        const double gapMs = m_gaps.stop();
        std::printf("opened first_ms=%.2f gap_ms=%.2f cpu_ms=%.2f gap_cpu_ms=%.2f rows=%d\n", firstMs, gapMs,
            cpuMs, m_gaps.longestBusyMs(), rows);
        std::fflush(stdout);
    }

private:
    QElapsedTimer m_timer;
    qint64 m_busyFrom = 0;
    bench::EventLoopGaps m_gaps;
};

void turnUntil(const std::function<bool()> &done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The program's main window: screens are pushed on its navigator and drawn
// into its own backing store.
class MainWindow
{
public:
    MainWindow()
        : m_navigator(new Navigator(&m_window))
    {
        m_window.resize(1280, 720);
        m_navigator->pushAndRemoveAll(new QWidget);
        m_window.show();
        QApplication::processEvents();
        m_window.repaint();
    }
    // Shows the screen in place of the last one.
    void open(QWidget *screen) { m_navigator->pushAndRemoveAll(screen); }
    // Paints the window as it stands, after what the event loop holds for it.
    void paint()
    {
        QApplication::processEvents();
        m_window.repaint();
    }

private:
    QWidget m_window;
    Navigator *m_navigator;
};

int openLedger(MainWindow &window, OpenClock &clock, const QString &partyId)
{
    clock.startWatching();
    auto party = std::make_shared<backend::Record>(backend::Record {
        { QStringLiteral("id"), partyId }, { QStringLiteral("party_type"), QStringLiteral("Customer") } });
    auto *screen = new PartyLedgerScreen(party);
    window.open(screen);
    turnUntil([screen] { return !screen->model()->loading(); });
    window.paint();
    const int rows = screen->model()->rowCount();
    clock.print(rows);
    return rows > 0 ? 0 : 1;
}

int openProfitAndLoss(MainWindow &window, OpenClock &clock, const QString &period)
{
    clock.startWatching();
    auto *screen = new PlReportScreen;
    window.open(screen);
    turnUntil([screen] { return !screen->isLoading(); });
    window.paint();
    if (screen->period() != period) {
        clock.restart();
        QCoro::waitFor(screen->choosePeriod(period));
        window.paint();
    }
    clock.print(0);
    return 0;
}

int openReport(MainWindow &window, OpenClock &clock, const QString &name, const QString &period)
{
    const QDate today = QDate::currentDate();
    clock.startWatching();
    auto *viewer = new GenericReportViewer(name);
    window.open(viewer);
    turnUntil([viewer] { return !viewer->isLoading(); });
    window.paint();
    if (period != QLatin1String("This Month")) {
        const QDate first = period == QLatin1String("This Year") ? QDate(today.year(), 1, 1)
                                                                 : reports::pickableDays(today).first;
        clock.restart();
        QCoro::waitFor(viewer->pickStart(first));
        window.paint();
    }
    clock.print(viewer->model()->rowCount());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool ledger = arguments.size() == 5 && arguments.at(3) == QLatin1String("ledger");
    const bool report = arguments.size() == 6 && arguments.at(3) == QLatin1String("report");
    if (!ledger && !report) {
        std::fprintf(stderr,
            "usage: sorvik_screen_probe <data folder> <company id> ledger <party id>\n"
            "       sorvik_screen_probe <data folder> <company id> report <name> <period>\n");
        return 2;
    }
    bench::paintAsTheProgram(app);
    QTemporaryDir preferences;
    Preferences::setInstance(
        std::make_shared<Preferences>(QDir(preferences.path()).filePath(QStringLiteral("preferences.json"))));
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;
    try {
        client = backend::embedded::openEmbeddedBackend(arguments.at(1));
    } catch (const backend::BackendError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    backend::setBackend(client);
    AppGlobals::currentCompanyId = arguments.at(2);

    int code = 0;
    {
        MainWindow window;
        OpenClock clock;
        if (ledger)
            code = openLedger(window, clock, arguments.at(4));
        else if (arguments.at(4) == QLatin1String("Profit & Loss"))
            code = openProfitAndLoss(window, clock, arguments.at(5));
        else
            code = openReport(window, clock, arguments.at(4), arguments.at(5));
    }

    // Ends as the program does: the whole-file check stops with the backend.
    AppGlobals::currentCompanyId.reset();
    backend::setBackend(nullptr);
    client.reset();
    Preferences::setInstance(nullptr);
    return code;
}
