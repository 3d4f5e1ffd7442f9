// What a user waits for when a report opens over a long history: each
// tabular report's total and first window of rows (what the viewer shows
// first) for "This Month", "This Year" and "All Time", with the longest the
// event loop went without a turn meanwhile, and the figures of the three
// statements (profit and loss for each of its periods, the balance sheet,
// the party statement's count and first window), at 100k and 1M invoices,
// with the peak memory of the load. Everything runs without a window, as the
// screens run it; and each report's viewer until it is painted.
#include "core/period_presets.h"
#include "features/reports/generic_report_viewer.h"
#include "features/reports/party_statement_model.h"
#include "features/reports/pl_report_screen.h"
#include "features/reports/report_library.h"
#include "features/reports/report_range.h"
#include "features/reports/report_reads.h"
#include "features/reports/statement_figures.h"
#include "support/event_loop_gaps.h"
#include "support/open_history.h"
#include "support/peak_memory.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <time.h>

using namespace sorvik;

namespace {

// Every tabular report of the catalogue; the other three names open the
// statements below.
const QStringList kReports { "Sale Report", "Purchase Report", "Sale/Purchase by Party",
    "Party Wise Profit & Loss", "All Parties Report", "Party Report by Items", "Item Report by Party",
    "Discount Report", "Item Wise Discount", "GSTR-1", "GSTR-2", "GSTR-3B", "GST Transaction report",
    "GSTR-9", "Sale Summary by HSN", "SAC Report", "Stock Summary Report", "Stock Detail Report",
    "Low Stock Summary Report", "Item Detail Report", "Stock summary By Item Category",
    "Sale/Purchase By Item Category", "Item Batch Report", "Item Serial Report", "Day Book",
    "All Transactions", "Cashflow", "Bank Statement", "Expense Transaction Report", "Expense Item Report",
    "Expense Category Report", "Bill Wise Profit", "Item Wise Profit & Loss" };

// The day the statements' periods are taken from: inside the history, so
// "This Year" is a full year of it.
const QDate kToday(2026, 12, 15);

void reportCounters(benchmark::State &state, double peak)
{
    state.counters["peak_mb"] = peak;
    state.counters["goal_ms"] = 300;
    state.counters["goal_gap_ms"] = 50;
}

// What the viewer awaits before it shows, in its order: the reader made,
// the total, then the first window.
QCoro::Task<int> openReport(reports::ReportDefinition report, reports::ReportPeriod period)
{
    reports::RowReader reader = report.rows(period);
    auto totalTask = report.total(period);
    const reports::ReportValue total = co_await totalTask;
    benchmark::DoNotOptimize(total);
    auto rowsTask = reader(reports::kWindowRows);
    const reports::ReportRows rows = co_await rowsTask;
    co_return int(rows.size());
}

// The periods a report is timed over, as the viewer's choices give them.
const QStringList kSpans { "This Month", "This Year", "All Time" };

DateRange spanRange(const QString &span)
{
    if (const auto range = periodRange(span, kToday))
        return *range;
    const DateBounds days = reports::pickableDays(kToday); // "All Time": every day the viewer offers
    return { days.first, days.last };
}

// Argument 0: invoices; argument 1: the report's place in kReports;
// argument 2: the period's place in kSpans.
void reportOpens(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    const QString name = kReports.at(int(state.range(1)));
    const QString span = kSpans.at(int(state.range(2)));
    const reports::ReportPeriod period = reports::reportPeriod(history.company(), spanRange(span));
    state.SetLabel((name + QStringLiteral(" / ") + span).toStdString());
    double peak = 0;
    double longestGap = 0;
    int rows = 0;
    bench::EventLoopGaps gaps;
    bench::resetPeakMemory();
    for (auto _ : state) {
        gaps.start();
        rows = QCoro::waitFor(openReport(*reports::findReport(name), period));
        longestGap = std::max(longestGap, gaps.stop());
        peak = std::max(peak, bench::peakMemoryMb());
    }
    state.counters["rows"] = rows;
    state.counters["gap_ms"] = longestGap;
    reportCounters(state, peak);
}

void reportArguments(benchmark::internal::Benchmark *b)
{
    for (const int invoices : { 100000, 1000000 })
        for (int report = 0; report < int(kReports.size()); ++report)
            for (int span = 0; span < int(kSpans.size()); ++span)
                b->Args({ invoices, report, span });
}

// The processor time of every thread of this program, in nanoseconds.
qint64 processBusyNs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double medianAfterFirst(QList<double> rounds)
{
    rounds = rounds.mid(1);
    std::sort(rounds.begin(), rounds.end());
    return rounds.isEmpty() ? 0 : rounds.at(rounds.size() / 2);
}

// Paints a screen as it stands, after what the event loop holds for it.
void paintNow(QWidget &screen)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(screen.grab());
}

// Turns the event loop until the screen's load has ended, then paints it.
template <typename Screen> void paintOnceLoaded(Screen &screen)
{
    while (screen.isLoading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    paintNow(screen);
}

// The rounds of a screen opened until painted: each round's wall clock and
// the processor time of every thread, and the event loop's longest gaps.
class PaintRounds
{
public:
    // Starts a round's clocks, or starts them again for the part that counts.
    void start()
    {
        m_timer.start();
        m_busyFrom = processBusyNs();
    }
    // Shows the screen at the bench's size; its gaps are watched from here.
    void show(QWidget &screen)
    {
        screen.resize(1280, 720);
        screen.show();
        m_gaps.start();
    }
    void end()
    {
        m_rounds << double(m_timer.nsecsElapsed()) / 1e6;
        m_busy << double(processBusyNs() - m_busyFrom) / 1e6;
        m_longestGap = std::max(m_longestGap, m_gaps.stop());
        m_longestBusyGap = std::max(m_longestBusyGap, m_gaps.longestBusyMs());
    }
    void report(benchmark::State &state) const
    {
        state.counters["first_ms"] = m_rounds.value(0);
        state.counters["again_ms"] = medianAfterFirst(m_rounds);
        state.counters["cpu_first_ms"] = m_busy.value(0);
        state.counters["cpu_again_ms"] = medianAfterFirst(m_busy);
        state.counters["gap_ms"] = m_longestGap;
        state.counters["gap_cpu_ms"] = m_longestBusyGap;
        reportCounters(state, bench::peakMemoryMb());
    }

private:
    QElapsedTimer m_timer;
    qint64 m_busyFrom = 0;
    bench::EventLoopGaps m_gaps;
    double m_longestGap = 0;
    double m_longestBusyGap = 0;
    QList<double> m_rounds;
    QList<double> m_busy;
};

// The report's viewer as the program opens it, until it is painted with its
// total and first window of rows: "This Month" as it opens (argument 2: 0),
// or moved to "This Year" (1) or "All Time" (2) by picking the period's
// first day once it has opened. `first_ms` is the first round (the first
// open of the report in this process, for "This Month": run one case alone
// with --benchmark_filter for the first open of any report), `again_ms` the
// median of the rounds after it, `gap_ms` the longest the event loop went
// without a turn. On a busy machine the processor times say what the
// program itself spent: `cpu_first_ms` and `cpu_again_ms` of all its threads
// over the same rounds, `gap_cpu_ms` the window thread's own work in its
// longest gap.
void reportViewerPainted(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    const QString name = kReports.at(int(state.range(1)));
    const int span = int(state.range(2));
    state.SetLabel((name + QStringLiteral(" / ") + kSpans.at(span)).toStdString());
    const QDate today = QDate::currentDate();
    const QDate firstDay = span == 1 ? QDate(today.year(), 1, 1) : reports::pickableDays(today).first;
    PaintRounds rounds;
    for (auto _ : state) {
        rounds.start();
        GenericReportViewer viewer(name);
        rounds.show(viewer);
        paintOnceLoaded(viewer);
        if (span > 0) {
            rounds.start();
            QCoro::waitFor(viewer.pickStart(firstDay));
            paintNow(viewer);
        }
        rounds.end();
    }
    rounds.report(state);
}

// The profit and loss screen as the program opens it ("This Month"), until
// it is painted with its figures, then moved to the period of argument 1 (a
// place among its choices) and painted again, the whole of it one round;
// the counters as for reportViewerPainted.
void profitAndLossPainted(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    const QString preset = periodPresetNames().at(int(state.range(1)));
    state.SetLabel("Profit & Loss / " + preset.toStdString());
    PaintRounds rounds;
    for (auto _ : state) {
        rounds.start();
        PlReportScreen screen;
        rounds.show(screen);
        paintOnceLoaded(screen);
        if (screen.period() != preset) {
            QCoro::waitFor(screen.choosePeriod(preset));
            paintNow(screen);
        }
        rounds.end();
    }
    rounds.report(state);
}

// Argument 1: the period's place among the profit and loss choices.
void profitAndLossLoads(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    const QString preset = periodPresetNames().at(int(state.range(1)));
    state.SetLabel("Profit & Loss / " + preset.toStdString());
    double peak = 0;
    double longestGap = 0;
    bench::EventLoopGaps gaps;
    bench::resetPeakMemory();
    for (auto _ : state) {
        gaps.start();
        const reports::ProfitAndLoss figures
            = QCoro::waitFor(reports::loadProfitAndLoss(history.company(), periodRange(preset, kToday)));
        longestGap = std::max(longestGap, gaps.stop());
        benchmark::DoNotOptimize(figures);
        peak = std::max(peak, bench::peakMemoryMb());
    }
    state.counters["gap_ms"] = longestGap;
    reportCounters(state, peak);
}

void profitAndLossArguments(benchmark::internal::Benchmark *b)
{
    for (const int invoices : { 100000, 1000000 })
        for (int preset = 0; preset < int(periodPresetNames().size()); ++preset)
            b->Args({ invoices, preset });
}

void balanceSheetLoads(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    state.SetLabel("Balance Sheet");
    double peak = 0;
    double longestGap = 0;
    bench::EventLoopGaps gaps;
    bench::resetPeakMemory();
    for (auto _ : state) {
        gaps.start();
        const reports::BalanceSheet figures = QCoro::waitFor(reports::loadBalanceSheet(history.company()));
        longestGap = std::max(longestGap, gaps.stop());
        benchmark::DoNotOptimize(figures);
        peak = std::max(peak, bench::peakMemoryMb());
    }
    state.counters["gap_ms"] = longestGap;
    reportCounters(state, peak);
}

// The count line and the first window of parties, Z to A.
void partyStatementLoads(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    state.SetLabel("Party Statement");
    double peak = 0;
    int rows = 0;
    double longestGap = 0;
    bench::EventLoopGaps gaps;
    bench::resetPeakMemory();
    for (auto _ : state) {
        gaps.start();
        reports::PartyStatementModel model;
        QCoro::waitFor(model.load(history.company(), QString()));
        longestGap = std::max(longestGap, gaps.stop());
        rows = model.rowCount();
        peak = std::max(peak, bench::peakMemoryMb());
    }
    state.counters["rows"] = rows;
    state.counters["gap_ms"] = longestGap;
    reportCounters(state, peak);
}

} // namespace

BENCHMARK(reportOpens)->Apply(reportArguments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(reportViewerPainted)->Apply(reportArguments)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(profitAndLossPainted)->Apply(profitAndLossArguments)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(profitAndLossLoads)->Apply(profitAndLossArguments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(balanceSheetLoads)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(partyStatementLoads)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return sorvik::bench::runScreenBenchmarks(argc, argv);
}
