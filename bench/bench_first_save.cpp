// The first bill of the day, on the benchmark history (Arg: invoices) right
// after the program started with nothing of the file in the page cache (a
// reboot): the backend opened, then one ten-line invoice saved. Beside each
// figure the longest time the event loop went without turning while it ran
// (`gap_ms`: how long the window could not paint or take a key), and the
// open itself (`open_ms`) and the pages the save added to the WAL
// (`wal_pages`), with the history file's size (`file_MiB`). The whole-file checks alone, cold, show what a
// first save that waited for them would have cost.
#include "backend/backend_client.h"
#include "backend/embedded/database_check.h"
#include "backend/embedded/embedded_backend.h"
#include "shared/desktop/session/app_globals.h"
#include "support/event_loop_gaps.h"
#include "support/history_copy.h"
#include "support/page_cache.h"
#include "support/sale_drafts.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

using namespace sorvik;

namespace {

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void firstSaveAfterColdStart(benchmark::State &state)
{
    bench::HistoryCopy copy(int(state.range(0)));
    sales::SaleBillDraft draft = bench::tenLineDraft(copy.data.company);
    bench::EventLoopGaps gaps;
    double openMs = 0;
    double walPages = 0;
    double longestGap = 0;
    int number = 0;
    for (auto _ : state) {
        std::shared_ptr<backend::embedded::EmbeddedBackend> client;
        openMs += bench::openCopy(copy, client, true);
        draft.billNumber = QStringLiteral("FIRST-%1").arg(++number);
        QElapsedTimer timer;
        timer.start();
        gaps.start();
        const QString error = QCoro::waitFor(bench::savedOrError(draft));
        longestGap = std::max(longestGap, gaps.stop());
        state.SetIterationTime(msSince(timer) / 1000.0);
        // The WAL starts empty at each open: what it holds is this save.
        walPages
            += double(std::max<qint64>(0, QFileInfo(copy.databasePath() + QStringLiteral("-wal")).size() - 32)
                / (4096 + 24));
        bench::closeCopy(client);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.counters["open_ms"] = benchmark::Counter(openMs, benchmark::Counter::kAvgIterations);
    state.counters["wal_pages"] = benchmark::Counter(walPages, benchmark::Counter::kAvgIterations);
    state.counters["gap_ms"] = longestGap;
    state.counters["goal_ms"] = 1000;
    // The history's file as the program keeps it, before this run's bills.
    const QString history = QDir(copy.data.folder).filePath(QStringLiteral("sorvik.db"));
    state.counters["file_MiB"] = double(QFileInfo(history).size()) / (1024.0 * 1024.0);
}

// What the first save waited for before: the quick check of the whole file
// (Arg 1: 0) read cold; and the full integrity check now run beside work (1).
void wholeFileCheckCold(benchmark::State &state)
{
    bench::HistoryCopy copy(int(state.range(0)));
    for (auto _ : state) {
        bench::dropFromPageCache(copy.databasePath());
        QElapsedTimer timer;
        timer.start();
        const QString problems = state.range(1)
            ? backend::embedded::fullDatabaseProblems(copy.databasePath())
            : backend::embedded::wholeDatabaseProblems(copy.databasePath());
        state.SetIterationTime(msSince(timer) / 1000.0);
        if (!problems.isEmpty())
            state.SkipWithError(qPrintable(problems));
    }
}

} // namespace

BENCHMARK(firstSaveAfterColdStart)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(wholeFileCheckCold)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

int main(int argc, char **argv)
{
    return sorvik::bench::runScreenBenchmarks(argc, argv);
}
