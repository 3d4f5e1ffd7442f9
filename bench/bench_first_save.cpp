// The first bill of the day and the invoice editor, on the benchmark
// history (Arg: invoices) right after the program started with nothing of
// the file in the page cache (a reboot): the backend opened, then one
// ten-line invoice saved (or the editor opened to its loaded state). Beside
// each figure the longest time the event loop went without turning while it
// ran (`gap_ms`: how long the window could not paint or take a key), and the
// open itself (`open_ms`) and the pages the save added to the WAL
// (`wal_pages`), with the history file's size (`file_MiB`). The whole-file checks alone, cold, show what a
// first save that waited for them would have cost.
#include "backend/backend_client.h"
#include "backend/embedded/database_check.h"
#include "backend/embedded/embedded_backend.h"
#include "core/app_globals.h"
#include "core/documents/document_totals.h"
#include "core/preferences.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "support/event_loop_gaps.h"
#include "support/history_data.h"
#include "support/page_cache.h"
#include "support/sales_data.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

// A copy of the history, so the bills saved here never enter the cached one.
struct HistoryCopy
{
    explicit HistoryCopy(int invoices)
        : data(bench::historyData(invoices))
    {
        const QString from = QDir(data.folder).filePath(QStringLiteral("sorvik.db"));
        if (!QFile::copy(from, databasePath()))
            qFatal("cannot copy %s", qPrintable(from));
        Preferences::setInstance(
            std::make_shared<Preferences>(QDir(folder.path()).filePath(QStringLiteral("preferences.json"))));
    }
    ~HistoryCopy()
    {
        AppGlobals::currentCompanyId.reset();
        backend::setBackend(nullptr);
        Preferences::setInstance(nullptr);
    }
    QString databasePath() const { return QDir(folder.path()).filePath(QStringLiteral("sorvik.db")); }

    bench::HistoryData data;
    QTemporaryDir folder;
};

// Opens the copy as the program does at start; returns the time it took.
double openCold(HistoryCopy &copy, std::shared_ptr<backend::embedded::EmbeddedBackend> &client)
{
    bench::dropFromPageCache(copy.databasePath());
    QElapsedTimer timer;
    timer.start();
    client = std::make_shared<backend::embedded::EmbeddedBackend>(copy.folder.path());
    backend::setBackend(client);
    AppGlobals::currentCompanyId = copy.data.company;
    return msSince(timer);
}

// Closes it as the program does at quit: the background check is stopped
// and waited for, so it reads nothing into the next round's cold cache.
void close(std::shared_ptr<backend::embedded::EmbeddedBackend> &client)
{
    QFuture<QString> check = client->wholeFileCheck();
    backend::setBackend(nullptr);
    client.reset();
    check.waitForFinished();
}

sales::SaleBillDraft tenLineDraft(const QString &company)
{
    sales::SaleBillDraft draft;
    draft.companyId = company;
    draft.customer
        = QJsonObject { { "id", bench::benchId(kPartyKind, 0) }, { "party_name", "Party 0000 Traders" } };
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
    HistoryCopy copy(int(state.range(0)));
    sales::SaleBillDraft draft = tenLineDraft(copy.data.company);
    bench::EventLoopGaps gaps;
    double openMs = 0;
    double walPages = 0;
    double longestGap = 0;
    int number = 0;
    for (auto _ : state) {
        std::shared_ptr<backend::embedded::EmbeddedBackend> client;
        openMs += openCold(copy, client);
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
        close(client);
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

void invoiceEditorOpen(benchmark::State &state)
{
    HistoryCopy copy(int(state.range(0)));
    const bool cold = state.range(1) != 0;
    bench::EventLoopGaps gaps;
    double longestGap = 0;
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;
    if (!cold)
        openCold(copy, client);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            if (client)
                close(client);
            openCold(copy, client);
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        gaps.start();
        {
            sales::AddSaleScreen screen;
            screen.resize(1280, 720);
            screen.show();
            QCoro::waitFor(screen.whenLoaded());
            QApplication::processEvents();
            benchmark::DoNotOptimize(screen.grab());
        }
        longestGap = std::max(longestGap, gaps.stop());
        state.SetIterationTime(msSince(timer) / 1000.0);
    }
    close(client);
    state.counters["gap_ms"] = longestGap;
    state.counters["goal_ms"] = 100;
}

// What the first save waited for before: the quick check of the whole file
// (Arg 1: 0) read cold; and the full integrity check now run beside work (1).
void wholeFileCheckCold(benchmark::State &state)
{
    HistoryCopy copy(int(state.range(0)));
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
BENCHMARK(invoiceEditorOpen)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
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
