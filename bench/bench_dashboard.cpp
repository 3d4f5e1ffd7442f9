// The dashboard's figures over a busy shop's history (10k, 100k and 1M
// invoices, one pending payment per forty: 25,000 at 1M): the time of one
// load, beside its goal and beside bare SQLite's time for the very
// statements the load ran, and the process's peak memory.
#include "backend/embedded/embedded_backend.h"
#include "core/preferences.h"
#include "features/dashboard/dashboard_data_loader.h"
#include "shared/desktop/session/app_globals.h"
#include "support/bench_main.h"
#include "support/history_data.h"
#include "support/peak_memory.h"
#include "support/sqlite_replay.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace sorvik;

namespace {

// Under 50 ms at every size: no figure reads rows that grow with the history.
constexpr double kDashboardGoalMs = 50.0;

void dashboardLoad(benchmark::State &state)
{
    const int invoices = int(state.range(0));
    const auto data = bench::signedInShop(invoices);
    QTemporaryDir preferencesDir;
    Preferences::setInstance(
        std::make_shared<Preferences>(preferencesDir.filePath(QStringLiteral("preferences.json"))));
    auto client = std::make_shared<backend::embedded::EmbeddedBackend>(data.folder);
    backend::setBackend(client);
    AppGlobals::currentCompanyId = data.company;

    DashboardDataLoader loader;
    loader.setClock([] { return QDateTime(QDate(2026, 11, 15), QTime(12, 0)); });

    // The statements of one load, replayed on bare SQLite afterwards.
    QStringList statements;
    client->traceStatements([&](const QString &sql) { statements << sql; });
    QCoro::waitFor(loader.fetchDashboardData());
    client->traceStatements({});

    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        QCoro::waitFor(loader.fetchDashboardData());
    const double loadMs = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());

    const DashboardFigures &figures = loader.figures();
    if (figures.totalSales <= Money() || figures.pendingCount != invoices / 40)
        state.SkipWithError("the load found no figures or not every pending payment");
    const double sqliteMs = bench::bareSqliteMs(client->databasePath(), statements);
    if (qEnvironmentVariableIsSet("SORVIK_BENCH_VERBOSE")) {
        for (const QString &statement : std::as_const(statements))
            std::fprintf(stderr, "%8.2f ms  %s\n",
                bench::bareSqliteMs(client->databasePath(), { statement }, 1),
                qPrintable(statement.left(300)));
    }
    state.counters["goal_ms"] = kDashboardGoalMs;
    state.counters["pending"] = figures.pendingCount;
    state.counters["sqlite_ms"] = sqliteMs;
    state.counters["x_sqlite"] = sqliteMs > 0 ? loadMs / sqliteMs : 0;
    state.counters["statements"] = double(statements.size());
    state.counters["peak_MB"] = bench::peakMemoryMb();
    state.counters["month_sales"] = figures.totalSales.toStored();
    state.counters["cash"] = figures.cashBalance.toStored();

    AppGlobals::currentCompanyId.reset();
    backend::setBackend(nullptr);
    Preferences::setInstance(nullptr);
}

} // namespace

BENCHMARK(dashboardLoad)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return sorvik::bench::runBenchmarks<QApplication>(argc, argv);
}
