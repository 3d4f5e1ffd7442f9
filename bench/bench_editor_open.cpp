// The invoice and purchase-bill editors opened on the benchmark history
// (Args: invoices, case) until their opening reads have answered and the
// screen is painted: on a warm file whose whole-file check has ended (0);
// right after a start with nothing of the file in the page cache, as after
// a reboot, the whole-file check reading beside it (1); right after a start
// on a warm file, the check reading beside it (2). And the first editor of
// a shop whose series has no counter yet (kept by a program before the
// counters, or a series the upgrade did not count): warm (3), and right
// after a start with nothing of the file cached (4); the same for a new
// prefix that only twenty of the oldest invoices carry, typed by hand while
// numbering was off: warm (5) and cold (6). Beside each figure the
// longest time the event loop went without turning (`gap_ms`), and the
// window thread's own processor time in it and in the whole opening.
#include "backend/embedded/embedded_backend.h"
#include "core/bill_settings_service.h"
#include "features/purchases/add_purchase_screen.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "shared/desktop/session/app_globals.h"
#include "support/event_loop_gaps.h"
#include "support/history_copy.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace sorvik;

namespace {

enum class OpenCase {
    Warm = 0,
    Cold = 1,
    DuringCheck = 2,
    Uncounted = 3,
    UncountedCold = 4,
    FewNumbers = 5,
    FewNumbersCold = 6
};

// Takes the company's number counters away, as a shop before them had none.
void forgetCounters()
{
    QCoro::waitFor(backend::backend()
                       .from(QStringLiteral("document_number_counters"))
                       .remove()
                       .eq(QStringLiteral("company_id"), *AppGlobals::currentCompanyId)
                       .execute());
}

// Gives the company the prefix "SV", which twenty of its oldest invoices
// carry and no counter counts yet.
void fewNumbersSeries()
{
    backend::BackendClient &client = backend::backend();
    const QString company = *AppGlobals::currentCompanyId;
    const backend::Records oldest = QCoro::waitFor(client.from(QStringLiteral("sale_bills"))
                                                       .select(QStringLiteral("id"))
                                                       .eq(QStringLiteral("company_id"), company)
                                                       .order(QStringLiteral("created_at"), true)
                                                       .limit(20)
                                                       .execute());
    int n = 0;
    for (const backend::Record &bill : oldest) {
        const backend::Record number { { QStringLiteral("bill_number"), QStringLiteral("SV-%1").arg(++n) } };
        QCoro::waitFor(client.from(QStringLiteral("sale_bills"))
                           .update(number)
                           .eq(QStringLiteral("id"), bill.value(QStringLiteral("id")).toString())
                           .execute());
    }
    const backend::Record prefix { { QStringLiteral("bill_prefix"), QStringLiteral("SV") } };
    const backend::Records changed = QCoro::waitFor(client.from(QStringLiteral("bill_settings"))
                                                        .update(prefix)
                                                        .eq(QStringLiteral("company_id"), company)
                                                        .select(QStringLiteral("id"))
                                                        .execute());
    if (changed.isEmpty()) {
        backend::Record row = prefix;
        row.insert(QStringLiteral("company_id"), company);
        QCoro::waitFor(client.from(QStringLiteral("bill_settings")).insert(row).execute());
    }
    BillSettingsService::clearCache();
}

struct EditorOpening
{
    double ms = 0; // to the first painted frame with the opening reads
    double buildMs = 0; // building and showing it, before the event loop turns
};

// Shows a fresh editor and waits for its opening reads; the times in
// milliseconds.
template <typename Editor> EditorOpening openEditor()
{
    QElapsedTimer timer;
    timer.start();
    Editor screen;
    screen.resize(1280, 720);
    screen.show();
    EditorOpening opening;
    opening.buildMs = double(timer.nsecsElapsed()) / 1e6;
    QCoro::waitFor(screen.whenLoaded());
    QApplication::processEvents();
    benchmark::DoNotOptimize(screen.grab());
    opening.ms = double(timer.nsecsElapsed()) / 1e6;
    return opening;
}

template <typename Editor> void editorOpen(benchmark::State &state)
{
    bench::HistoryCopy copy(int(state.range(0)));
    const auto openCase = OpenCase(state.range(1));
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;
    bench::openCopy(copy, client, false);
    const bool fewNumbers = openCase == OpenCase::FewNumbers || openCase == OpenCase::FewNumbersCold;
    if (fewNumbers)
        fewNumbersSeries();
    // The first open of a copy pays once what a shop paid long ago (its
    // number counter, the connections' caches).
    openEditor<Editor>();
    // Its last reads end before a round closes the copy: a read left open
    // keeps the backend, and the closing then waits for the whole-file check.
    while (client->workInFlight())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QApplication::processEvents(); // their answers
    const bool uncounted
        = openCase == OpenCase::Uncounted || openCase == OpenCase::UncountedCold || fewNumbers;
    const bool warm
        = openCase == OpenCase::Warm || openCase == OpenCase::Uncounted || openCase == OpenCase::FewNumbers;
    if (warm)
        client->wholeFileCheck().waitForFinished();
    bench::EventLoopGaps gaps;
    double longestGap = 0;
    double longestBusyGap = 0;
    QList<double> builds;
    QList<double> busy;
    bool checking = true;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            if (uncounted)
                forgetCounters();
            bench::closeCopy(client);
            bench::openCopy(copy, client, openCase != OpenCase::DuringCheck);
            state.ResumeTiming();
        } else if (uncounted) {
            state.PauseTiming();
            forgetCounters();
            state.ResumeTiming();
        }
        gaps.start();
        const EditorOpening opening = openEditor<Editor>();
        longestGap = std::max(longestGap, gaps.stop());
        longestBusyGap = std::max(longestBusyGap, gaps.longestBusyMs());
        busy.append(gaps.busyMs());
        builds.append(opening.buildMs);
        state.SetIterationTime(opening.ms / 1000.0);
        if (openCase == OpenCase::Cold || openCase == OpenCase::DuringCheck
            || openCase == OpenCase::UncountedCold || openCase == OpenCase::FewNumbersCold)
            checking = checking && !client->wholeFileCheck().isFinished();
        // What the editor reads after its first frame (the picker's
        // catalogue) ends before the next round.
        state.PauseTiming();
        while (client->workInFlight())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.ResumeTiming();
    }
    bench::closeCopy(client);
    if (!checking)
        state.SkipWithError("the whole-file check ended before the editor opened");
    state.counters["gap_ms"] = longestGap;
    // The part of the first gap that is the screen's own building, the
    // median of the rounds.
    std::sort(builds.begin(), builds.end());
    state.counters["build_ms"] = builds.isEmpty() ? 0 : builds.at(builds.size() / 2);
    // What the window's thread itself spent (a busy machine adds waits to
    // the wall clock): in the whole opening, the median, and in its longest gap.
    std::sort(busy.begin(), busy.end());
    state.counters["window_cpu_ms"] = busy.isEmpty() ? 0 : busy.at(busy.size() / 2);
    state.counters["gap_cpu_ms"] = longestBusyGap;
    state.counters["goal_ms"] = 100;
    state.counters["goal_gap_ms"] = 50;
}

void invoiceEditorOpen(benchmark::State &state)
{
    editorOpen<sales::AddSaleScreen>(state);
}

void purchaseEditorOpen(benchmark::State &state)
{
    editorOpen<purchases::AddPurchaseScreen>(state);
}

} // namespace

BENCHMARK(invoiceEditorOpen)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Args({ 100000, 2 })
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->Args({ 100000, 3 })
    ->Args({ 100000, 4 })
    ->Args({ 1000000, 3 })
    ->Args({ 1000000, 4 })
    ->Args({ 100000, 5 })
    ->Args({ 1000000, 5 })
    ->Args({ 1000000, 6 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(purchaseEditorOpen)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Args({ 100000, 2 })
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char **argv)
{
    return sorvik::bench::runScreenBenchmarks(argc, argv);
}
