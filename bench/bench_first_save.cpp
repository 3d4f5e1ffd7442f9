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
#include "core/app_globals.h"
#include "core/documents/document_totals.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "support/event_loop_gaps.h"
#include "support/history_copy.h"
#include "support/page_cache.h"
#include "support/sales_data.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

using namespace sorvik;

namespace {

// The kinds the history generator numbers its ids by.
constexpr int kPartyKind = 12;
constexpr int kItemKind = 13;
constexpr int kBatchKind = 14;

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

sales::SaleBillDraft tenLineDraft(const QString &company)
{
    sales::SaleBillDraft draft;
    draft.companyId = company;
    draft.customer
        = records::Party { .id = bench::benchId(kPartyKind, 0), .partyName = "Party 0000 Traders" };
    draft.billDate = QDateTime::currentDateTime();
    draft.discount = Money::fromStored(10);
    draft.billTaxPercent = Decimal();
    for (int i = 1; i <= 10; ++i) {
        sales::SaleItemRow line;
        line.itemId = bench::benchId(kItemKind, i * 97);
        line.batchId = bench::benchId(kBatchKind, i * 97 * 2);
        line.quantity = Decimal::fromStored(1);
        line.freeQuantity = Decimal();
        line.salePrice = Decimal::fromStored(50 + i);
        line.totalPrice = documents::lineTotal(line.quantity, line.salePrice);
        line.gstRate = Decimal::fromStored(18);
        draft.lines.append(line);
    }
    return draft;
}

QCoro::Task<QString> saved(sales::SaleBillDraft draft)
{
    try {
        co_await sales::SaleBillSaver::save(std::move(draft));
    } catch (const backend::BackendError &e) {
        co_return e.toString();
    }
    co_return QString();
}

void firstSaveAfterColdStart(benchmark::State &state)
{
    bench::HistoryCopy copy(int(state.range(0)));
    sales::SaleBillDraft draft = tenLineDraft(copy.data.company);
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
        const QString error = QCoro::waitFor(saved(draft));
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
