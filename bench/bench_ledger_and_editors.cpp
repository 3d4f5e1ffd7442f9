// Screens that open on a long history (the benchmark history, 5,000 items,
// 2,000 parties): a customer's ledger (its head and sums, then its first
// rows listed and painted), the to-pay list, and the purchase bill editor
// until its suppliers, catalogue and proposed number have arrived.
#include "backend/embedded/embedded_backend.h"
#include "core/app_globals.h"
#include "core/preferences.h"
#include "features/parties/party_ledger_data.h"
#include "features/parties/party_ledger_rows_model.h"
#include "features/parties/party_ledger_screen.h"
#include "features/parties/to_pay_parties_screen.h"
#include "features/parties/to_pay_rows_model.h"
#include "features/purchases/add_purchase_screen.h"
#include "support/history_data.h"
#include "support/sales_data.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sorvik;

namespace {

// The ids the history generator gives parties (its kinds start at 11).
constexpr int kPartyKind = 12;

// The history opened as the program opens it, for one benchmark.
class OpenHistory
{
public:
    explicit OpenHistory(int invoices)
        : m_data(bench::historyData(invoices))
    {
        Preferences::setInstance(std::make_shared<Preferences>(m_preferences.filePath(QStringLiteral("preferences.json"))));
        auto client = std::make_shared<backend::embedded::EmbeddedBackend>(m_data.folder);
        // The whole-file check of opening runs in the background once; it is
        // not part of any screen's load.
        client->wholeFileCheck().waitForFinished();
        backend::setBackend(client);
        AppGlobals::currentCompanyId = m_data.company;
    }
    ~OpenHistory()
    {
        AppGlobals::currentCompanyId.reset();
        backend::setBackend(nullptr);
        Preferences::setInstance(nullptr);
    }

private:
    QTemporaryDir m_preferences;
    bench::HistoryData m_data;
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Party 0 is a customer with as many invoices and payments as any other.
void customerLedger(benchmark::State &state)
{
    const OpenHistory history(int(state.range(0)));
    const QString partyId = bench::benchId(kPartyKind, 0);
    double headMs = 0;
    double firstRowsMs = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        parties::PartyLedgerPager pager(partyId, true);
        QCoro::waitFor(pager.start());
        headMs += msSince(timer);

        timer.restart();
        auto party = std::make_shared<backend::Record>(backend::Record{
            {QStringLiteral("id"), partyId}, {QStringLiteral("party_type"), QStringLiteral("Customer")}});
        PartyLedgerScreen screen(party);
        screen.resize(1280, 720);
        screen.show();
        QCoro::waitFor(screen.loadLedger());
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.grab());
        firstRowsMs += msSince(timer);
        rows = screen.model()->rowCount();
    }
    if (rows == 0)
        state.SkipWithError("the ledger listed nothing");
    state.counters["head_and_sums_ms"] = headMs / double(state.iterations());
    state.counters["first_rows_ms"] = firstRowsMs / double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["goal_load_ms"] = 50;
    state.counters["goal_first_rows_ms"] = 150;
}

void toPayList(benchmark::State &state)
{
    const OpenHistory history(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        ToPayPartiesScreen screen;
        screen.resize(1280, 720);
        screen.show();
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
    const OpenHistory history(int(state.range(0)));
    for (auto _ : state) {
        purchases::AddPurchaseScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QCoro::waitFor(screen.whenLoaded());
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.grab());
        if (screen.accessDenied())
            state.SkipWithError("the editor refused the owner");
    }
    state.counters["goal_ms"] = 50;
}

} // namespace


BENCHMARK(customerLedger)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(toPayList)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(purchaseEditorLoad)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    return sorvik::bench::runScreenBenchmarks(argc, argv);
}
