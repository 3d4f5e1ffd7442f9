// Screens that open on a long history (the benchmark history, 5,000 items,
// 2,000 parties): a customer's ledger (its head and sums, then its first
// rows listed and painted), the to-pay list, the purchase bill editor until
// its suppliers, catalogue and proposed number have arrived, and the lists
// and forms of purchases, debit notes, payments, funds and expenses to their
// first rows (or their figures) painted.
#include "features/expenses/expenses_list_screen.h"
#include "features/expenses/expenses_rows_model.h"
#include "features/finance/cash_in_hand_screen.h"
#include "features/parties/party_ledger_data.h"
#include "features/parties/party_ledger_rows_model.h"
#include "features/parties/party_ledger_screen.h"
#include "features/parties/to_pay_parties_screen.h"
#include "features/parties/to_pay_rows_model.h"
#include "features/payments/payments_list_screen.h"
#include "features/payments/record_payment_screen.h"
#include "features/purchases/add_purchase_screen.h"
#include "features/purchases/detail/purchase_detail_screen.h"
#include "features/purchases/list/purchase_list_screen.h"
#include "features/purchases/returns/purchase_returns_list_screen.h"
#include "shared/desktop/session/app_globals.h"
#include "support/event_loop_gaps.h"
#include "support/open_history.h"
#include "support/sales_data.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

#include <benchmark/benchmark.h>

using namespace sorvik;

namespace {

// The ids the history generator gives parties (its kinds start at 11).
constexpr int kPartyKind = 12;

// Dividing as a double keeps the fraction: 1,500,000 ns comes back as 1.5, where whole-number
// division would give 1. Reading the timer doesn't stop it, so a second phase needs its own
// restart().
double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Party 0 is a customer with as many invoices and payments as any other.
void customerLedger(benchmark::State &state)
{
    // Opened before the loop, so the cost of opening the history stays out of both the benchmark's
    // time and the hand-kept sums below.
    const bench::OpenHistory history(int(state.range(0)));
    const QString partyId = bench::benchId(kPartyKind, 0);
    double headMs = 0;
    double firstRowsMs = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The head is timed on a pager of its own. The screen below isn't given it and does its
        // own loading, so the two figures are separate costs and not two parts of one.
        parties::PartyLedgerPager pager(partyId);
        QCoro::waitFor(pager.start());
        headMs += msSince(timer);

        // Restarting here sets the clock back to zero, so the second figure covers building the
        // screen, showing it, loading and painting, without the head's time.
        timer.restart();
        auto party = std::make_shared<backend::Record>(backend::Record { { QStringLiteral("id"), partyId },
            { QStringLiteral("party_type"), QStringLiteral("Customer") } });
        PartyLedgerScreen screen(party);
        screen.resize(1280, 720);
        screen.show();
        QCoro::waitFor(screen.loadLedger());
        // Lets events queued by the load be handled before the grab, which renders the widget into
        // a pixmap. That puts the painting inside the measured time, and DoNotOptimize keeps the
        // otherwise unused pixmap from being dropped.
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.grab());
        firstRowsMs += msSince(timer);
        rows = screen.model()->rowCount();
    }
    // `rows` holds the last round's count. An empty ledger would load quickly and look like a good
    // time, so it is reported as an error instead.
    if (rows == 0)
        state.SkipWithError("the ledger listed nothing");
    // The sums run over all rounds, so they are divided back to a mean: 420 ms over 10 rounds is
    // reported as 42.
    state.counters["head_and_sums_ms"] = headMs / double(state.iterations());
    state.counters["first_rows_ms"] = firstRowsMs / double(state.iterations());
    state.counters["rows"] = rows;
    // The goals are only printed beside the measured figures; nothing here compares them or fails
    // a run that misses them.
    state.counters["goal_load_ms"] = 50;
    state.counters["goal_first_rows_ms"] = 150;
}

// A later window of the same customer's ledger (after its first window):
// each window reads on from the last row given, so at any depth it costs
// what the first one does.
void customerLedgerDeepWindow(benchmark::State &state)
{
    constexpr int kDeepRows = 50;
    const bench::OpenHistory history(int(state.range(0)));
    const QString partyId = bench::benchId(kPartyKind, 0);
    int read = 0;
    int rows = 0;
    for (auto _ : state) {
        // Building the pager and reading down to the wanted depth happen with the clock stopped,
        // so the reported time is that of the one window read after ResumeTiming.
        state.PauseTiming();
        parties::PartyLedgerPager pager(partyId);
        QCoro::waitFor(pager.start());
        read = 0;
        // Whole windows are read, so the depth may overshoot: with windows of 20 rows, `read` goes
        // 20, 40, 60 and stops at 60. The atEnd check ends the loop on a ledger shorter than that.
        while (read < kDeepRows && !pager.atEnd())
            read += int(QCoro::waitFor(pager.next()).size());
        state.ResumeTiming();
        rows = int(QCoro::waitFor(pager.next()).size());
    }
    if (rows == 0)
        state.SkipWithError("the ledger ended before its later window");
    // The depth really reached, which may be more than kDeepRows.
    state.counters["rows_before"] = read;
    state.counters["rows"] = rows;
    state.counters["goal_ms"] = 50;
}

// The 20,000-bill customer's ledger read window by window to its oldest
// entry: the whole read, its first and last windows (keyset paging keeps
// the last as fast as the first) and the longest the event loop went
// without a turn meanwhile.
void customerLedgerToOldest(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    const QString partyId = bench::benchId(kPartyKind, 0);
    bench::EventLoopGaps gaps;
    double firstMs = 0;
    double lastMs = 0;
    double longestGap = 0;
    int rows = 0;
    for (auto _ : state) {
        gaps.start();
        parties::PartyLedgerPager pager(partyId);
        QCoro::waitFor(pager.start());
        // Reset each round, so the count is that of one full read and the first-window test below
        // works again in every round.
        rows = 0;
        double windowMs = 0;
        while (!pager.atEnd()) {
            QElapsedTimer window;
            window.start();
            const int read = int(QCoro::waitFor(pager.next()).size());
            // Leaving before windowMs is set keeps an empty closing read from passing as the last
            // window; windowMs still holds the time of the last window that had rows.
            if (read == 0)
                break;
            windowMs = msSince(window);
            // `rows` is still 0 only for the first window. With windows of 50, 50 and 30 rows, the
            // first time goes to firstMs and the third to lastMs; a ledger of one window counts in
            // both.
            if (rows == 0)
                firstMs += windowMs;
            rows += read;
        }
        lastMs += windowMs;
        // The worst gap of all rounds is kept, not a mean, since one long stall would vanish in an
        // average.
        longestGap = std::max(longestGap, gaps.stop());
    }
    // A floor, not an exact count: for 20,000 bills, fewer than 2,000 rows means the read stopped
    // far too soon for its times to mean anything.
    if (rows < bench::kBigCustomerBills / 10)
        state.SkipWithError("the ledger ended early");
    state.counters["rows"] = rows;
    state.counters["first_window_ms"] = firstMs / double(state.iterations());
    state.counters["last_window_ms"] = lastMs / double(state.iterations());
    state.counters["gap_ms"] = longestGap;
    state.counters["goal_gap_ms"] = 50;
}

void toPayList(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        ToPayPartiesScreen screen;
        screen.resize(1280, 720);
        screen.show();
        // fetch() can be awaited directly, so this needs no signal or polling to know when the
        // list has arrived.
        QCoro::waitFor(screen.fetch());
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.grab());
        rows = screen.model()->rowCount();
    }
    if (rows == 0)
        state.SkipWithError("nobody is owed");
    state.counters["rows"] = rows;
    state.counters["goal_ms"] = 50;
}

void purchaseEditorLoad(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    for (auto _ : state) {
        purchases::AddPurchaseScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QCoro::waitFor(screen.whenLoaded());
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.grab());
        // A refused editor could finish without loading what is being measured, so its time must
        // not count as a result.
        if (screen.accessDenied())
            state.SkipWithError("the editor refused the owner");
    }
    state.counters["goal_ms"] = 50;
}

// Opens a fresh screen each round and waits for `done` (a signal it sends
// once its first load ended), then paints it.
template <typename Screen, typename Make, typename Signal>
void openToFirstLoad(benchmark::State &state, Make make, Signal done)
{
    for (auto _ : state) {
        // The screen is made and destroyed within the round, so both are part of the benchmark's
        // time. The unique_ptr takes ownership of the raw pointer `make` returns.
        std::unique_ptr<Screen> screen(make());
        bool ended = false;
        // Connected before show(), so a load that ends during show() is still noticed. `done` must
        // be sent after `make` returns, and also when a load fails: the wait below ends on nothing
        // else.
        QObject::connect(screen.get(), done, [&ended] { ended = true; });
        screen->resize(1280, 720);
        screen->show();
        while (!ended)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen->grab());
    }
}

void purchaseListFirstRows(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    openToFirstLoad<purchases::PurchaseListScreen>(
        state, [] { return new purchases::PurchaseListScreen; }, &purchases::PurchaseListScreen::fetched);
    state.counters["goal_ms"] = 150;
}

void debitNoteListFirstRows(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    openToFirstLoad<purchases::PurchaseReturnsListScreen>(
        state, [] { return new purchases::PurchaseReturnsListScreen; },
        &purchases::PurchaseReturnsListScreen::fetched);
    state.counters["goal_ms"] = 150;
}

// A purchase of the history, with its lines.
void purchaseDetailLoad(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    // Read once before the rounds, so this query isn't timed. The company id is dereferenced and
    // must be set by now. No order is asked for, so which bill comes back isn't fixed.
    const backend::Record bill
        = QCoro::waitFor(backend::backend()
                             .from(QStringLiteral("purchase_bills"))
                             .select(QStringLiteral("*, parties(party_name)"))
                             .eq(QStringLiteral("company_id"), *AppGlobals::currentCompanyId)
                             .limit(1)
                             .single());
    openToFirstLoad<purchases::PurchaseDetailScreen>(
        state,
        [bill] {
            // The record is captured by copy and converted anew for each round's screen; the wait
            // then runs until itemsFetched.
            return new purchases::PurchaseDetailScreen(purchases::PurchaseDetailBill::fromRecord(bill));
        },
        &purchases::PurchaseDetailScreen::itemsFetched);
    state.counters["goal_ms"] = 50;
}

void paymentsListFirstRows(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    // The second argument picks the list: 0 shows payments without the pending-only filter, 1 with
    // it. Each is reported as its own run.
    const bool pendingOnly = state.range(1) != 0;
    openToFirstLoad<PaymentsListScreen>(
        state, [pendingOnly] { return new PaymentsListScreen(pendingOnly); },
        &PaymentsListScreen::paymentsFetched);
    state.counters["goal_ms"] = 150;
}

void businessFundsLoad(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    openToFirstLoad<CashInHandScreen>(
        state, [] { return new CashInHandScreen; }, &CashInHandScreen::loaded);
    state.counters["goal_ms"] = 50;
}

// The form is ready once its parties and its receipt proposal arrived.
void recordPaymentLoad(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    for (auto _ : state) {
        RecordPaymentScreen screen;
        screen.resize(1280, 720);
        screen.show();
        // Polls the form's state because two results are needed and either may come first. The
        // history must hold at least one party, or this wait doesn't end.
        while (screen.state().parties.isEmpty() || !screen.state().proposedReceipt)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.grab());
    }
    state.counters["goal_ms"] = 50;
}

void expensesListFirstRows(benchmark::State &state)
{
    const bench::OpenHistory history(int(state.range(0)));
    for (auto _ : state) {
        ExpensesListScreen screen;
        screen.resize(1280, 720);
        screen.show();
        // The first row ends the wait, not a signal, so the history must contain an expense.
        while (screen.rows()->rowCount() == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.grab());
    }
    state.counters["goal_ms"] = 150;
}

} // namespace

// Arg is what the benchmark reads as state.range(0), the size of the history. The fixed count
// stops the library from choosing its own number of rounds.
BENCHMARK(purchaseListFirstRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(debitNoteListFirstRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(purchaseDetailLoad)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(paymentsListFirstRows)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(recordPaymentLoad)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(businessFundsLoad)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(expensesListFirstRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
// Two sizes make two runs, so a load time that grows with the history shows up when they are
// compared.
BENCHMARK(customerLedger)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(customerLedgerDeepWindow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);
// Each round reads the ledger to its end, far more work than one window, so only two are run.
BENCHMARK(customerLedgerToOldest)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(toPayList)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(purchaseEditorLoad)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The BENCHMARK lines have registered themselves before main starts. The benchmarks create widgets
// but no QApplication, so the runner must have one in place before it starts them.
int main(int argc, char **argv)
{
    return sorvik::bench::runScreenBenchmarks(argc, argv);
}
