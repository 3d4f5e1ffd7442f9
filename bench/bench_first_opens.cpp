// Screens opened for the first time in a fresh process, as a user meets them
// after starting the program (each round its own process, sorvik_screen_probe,
// on the benchmark history; the program's libraries and, unless cold, the
// file's pages stay cached between rounds):
// - customerLedgerFirstOpen: the 20,000-bill customer's ledger until its
//   first window is painted, with the file cache warm and cold (the
//   database's pages dropped before each round); goal under 300 ms cold.
// - reportFirstOpen: each report's viewer until painted, on "This Month" as
//   it opens, or moved to "This Year" or "All Time" once it has (reports
//   without a date filter on their one view), and the profit and loss
//   screen in each of its periods; goal under 300 ms with no gap of the
//   event loop over 50 ms.
// Counters: `first_ms` the median round and `worst_ms` the slowest,
// `gap_ms` the longest gap of any round, `cpu_ms` the median processor time
// of the probe's threads and `gap_cpu_ms` the window thread's own work in
// its longest gap (on a busy machine the wall clock holds other programs'
// time too).
#include "core/period_presets.h"
#include "features/reports/report_range.h"
#include "features/reports/report_registry.h"
#include "support/bench_main.h"
#include "support/history_data.h"
#include "support/page_cache.h"
#include "support/sales_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace sorvik;

namespace {

// The ids the history generator gives parties (its kinds start at 11).
constexpr int kPartyKind = 12;

// What one probe printed on its "opened" line, by name.
using ProbeFigures = QHash<QString, double>;

// Runs the probe on the history and reads its line; empty when it printed
// none.
ProbeFigures runProbe(const bench::HistoryData &history, const QStringList &screen)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(
        QStringLiteral(SORVIK_SCREEN_PROBE_PATH), QStringList { history.folder, history.company } + screen);
    ProbeFigures figures;
    if (!probe.waitForFinished(600000))
        probe.kill();
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.value(0) != "opened")
            continue;
        for (const QByteArray &word : words.mid(1))
            figures.insert(
                QString::fromUtf8(word.left(word.indexOf('='))), word.mid(word.indexOf('=') + 1).toDouble());
    }
    return figures;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// One probe per round (after one that warms the file cache, unless cold);
// the counters above.
void measure(benchmark::State &state, const bench::HistoryData &history, const QStringList &screen, bool cold)
{
    if (!cold)
        runProbe(history, screen);
    QList<double> first;
    QList<double> cpu;
    double gap = 0;
    double gapCpu = 0;
    for (auto _ : state) {
        if (cold)
            bench::dropFromPageCache(QDir(history.folder).filePath(QStringLiteral("sorvik.db")));
        const ProbeFigures figures = runProbe(history, screen);
        if (!figures.contains(QStringLiteral("first_ms"))) {
            state.SkipWithError("the probe printed no figures");
            return;
        }
        state.SetIterationTime(figures.value(QStringLiteral("first_ms")) / 1000.0);
        first << figures.value(QStringLiteral("first_ms"));
        cpu << figures.value(QStringLiteral("cpu_ms"));
        gap = std::max(gap, figures.value(QStringLiteral("gap_ms")));
        gapCpu = std::max(gapCpu, figures.value(QStringLiteral("gap_cpu_ms")));
        state.counters["rows"] = figures.value(QStringLiteral("rows"));
    }
    state.counters["first_ms"] = median(first);
    state.counters["worst_ms"] = *std::max_element(first.cbegin(), first.cend());
    state.counters["cpu_ms"] = median(cpu);
    state.counters["gap_ms"] = gap;
    state.counters["gap_cpu_ms"] = gapCpu;
    state.counters["goal_ms"] = 300;
    state.counters["goal_gap_ms"] = 50;
}

// Argument 0: invoices; argument 1: 1 for a cold file cache.
void customerLedgerFirstOpen(benchmark::State &state)
{
    const bench::HistoryData history = bench::historyData(int(state.range(0)));
    const bool cold = state.range(1) != 0;
    state.SetLabel(cold ? "cold cache" : "warm cache");
    measure(state, history, { QStringLiteral("ledger"), bench::benchId(kPartyKind, 0) }, cold);
}

// A report and the period it is timed in.
struct ReportCase
{
    QString name;
    QString period;
};

// Every tabular report in the periods its viewer offers, then the profit
// and loss screen in each of its own.
const QList<ReportCase> &reportCases()
{
    static const QList<ReportCase> cases = [] {
        QList<ReportCase> all;
        const QString profitAndLoss = QStringLiteral("Profit & Loss");
        for (const reports::ReportEntry &entry : reports::reportRegistry()) {
            if (!entry.definition)
                continue;
            QStringList periods { QStringLiteral("This Month") };
            if (reports::showsDateFilter(entry.name))
                periods << QStringLiteral("This Year") << QStringLiteral("All Time");
            for (const QString &period : periods)
                all.append({ entry.name, period });
        }
        for (const QString &preset : periodPresetNames())
            all.append({ profitAndLoss, preset });
        return all;
    }();
    return cases;
}

// Argument 0: invoices; argument 1: the case's place in reportCases().
void reportFirstOpen(benchmark::State &state)
{
    const bench::HistoryData history = bench::historyData(int(state.range(0)));
    const ReportCase &report = reportCases().at(int(state.range(1)));
    state.SetLabel((report.name + QStringLiteral(" / ") + report.period).toStdString());
    measure(state, history, { QStringLiteral("report"), report.name, report.period }, false);
}

void reportArguments(benchmark::internal::Benchmark *b)
{
    for (const int invoices : { 100000, 1000000 })
        for (int report = 0; report < int(reportCases().size()); ++report)
            b->Args({ invoices, report });
}

} // namespace

BENCHMARK(customerLedgerFirstOpen)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(reportFirstOpen)
    ->Apply(reportArguments)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return sorvik::bench::runBenchmarks(argc, argv);
}
