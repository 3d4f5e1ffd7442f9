// The product list (5,000 items) and the parties screen (2,000 parties) of
// a busy shop: open to the first full paint, and one search keystroke that
// matches every product, each beside its goal and beside bare SQLite's time
// for the statements the screen ran (for the keystroke, which runs none, the
// same filter as one statement).
#include "backend/embedded/embedded_backend.h"
#include "core/preferences.h"
#include "features/inventory/products_list_screen.h"
#include "features/parties/parties_screen.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/session/app_globals.h"
#include "support/history_data.h"
#include "support/screen_bench_main.h"
#include "support/sqlite_replay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sorvik;

namespace {

// The seeded company installed as the current one while it lives.
struct ListFixture
{
    QTemporaryDir preferencesDir;
    QString company;
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;

    ListFixture()
    {
        const auto data = bench::historyData(10000);
        company = data.company;
        Preferences::setInstance(
            std::make_shared<Preferences>(preferencesDir.filePath(QStringLiteral("preferences.json"))));
        client = std::make_shared<backend::embedded::EmbeddedBackend>(data.folder);
        backend::setBackend(client);
        AppGlobals::currentCompanyId = data.company;
        AppGlobals::currentBusinessCategory = QStringLiteral("General");
    }
    ~ListFixture()
    {
        client->traceStatements({});
        AppGlobals::currentCompanyId.reset();
        backend::setBackend(nullptr);
        Preferences::setInstance(nullptr);
    }
};

template <class Screen> void waitUntilLoaded(Screen &screen)
{
    while (screen.isLoading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Shown, laid out and painted whole. With SORVIK_BENCH_FRAMES set to a
// folder, each screen's last frame is saved there for a look.
void paintWhole(QWidget &screen)
{
    QApplication::processEvents();
    const QPixmap frame = screen.grab();
    benchmark::DoNotOptimize(frame);
    const QString folder = qEnvironmentVariable("SORVIK_BENCH_FRAMES");
    if (!folder.isEmpty())
        frame.save(folder + QLatin1Char('/') + screen.metaObject()->className() + QStringLiteral(".png"));
}

template <class Screen> void openToFirstPaint(benchmark::State &state, double goalMs, int expectedRows)
{
    ListFixture fixture;
    QStringList statements;
    int shown = 0;
    double loadMs = 0; // opened to rows in the model
    double paintMs = 0; // then to the whole frame
    for (auto _ : state) {
        statements.clear();
        fixture.client->traceStatements([&](const QString &sql) { statements << sql; });
        QElapsedTimer timer;
        timer.start();
        Screen screen;
        screen.resize(1280, 720);
        screen.show();
        waitUntilLoaded(screen);
        loadMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        paintWhole(screen);
        paintMs += double(timer.nsecsElapsed()) / 1e6;
        fixture.client->traceStatements({});
        shown = int(screen.loadedCount());
    }
    if (shown != expectedRows)
        state.SkipWithError("the screen did not load every row");
    state.counters["goal_ms"] = goalMs;
    state.counters["sqlite_ms"] = bench::bareSqliteMs(fixture.client->databasePath(), statements);
    state.counters["rows"] = shown;
    state.counters["load_ms"] = loadMs / double(state.iterations());
    state.counters["paint_ms"] = paintMs / double(state.iterations());
}

} // namespace

namespace {

// Each screen with the count of rows it loaded.
struct ProductsScreen : ProductsListScreen
{
    qsizetype loadedCount() const { return model().loaded().size(); }
};

struct Parties : PartiesScreen
{
    qsizetype loadedCount() const { return loadedParties().size(); }
};

void productsListOpen(benchmark::State &state)
{
    openToFirstPaint<ProductsScreen>(state, 150, bench::kHistoryItems);
}

void partiesOpen(benchmark::State &state)
{
    openToFirstPaint<Parties>(state, 100, bench::kHistoryParties);
}

void productsSearchKeystroke(benchmark::State &state)
{
    ListFixture fixture;
    ProductsScreen screen;
    screen.resize(1280, 720);
    screen.show();
    waitUntilLoaded(screen);
    paintWhole(screen);
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("searchField"));
    for (auto _ : state) {
        search->setText(QStringLiteral("p")); // every product's name holds a "p"
        paintWhole(screen);
        state.PauseTiming();
        if (screen.model().shown().size() != bench::kHistoryItems)
            state.SkipWithError("the search did not match every product");
        search->clear();
        paintWhole(screen);
        state.ResumeTiming();
    }
    // The same filter run by SQLite alone, every column of every match read.
    const QString filter
        = QStringLiteral("SELECT * FROM items WHERE company_id = '%1' AND lower(name) LIKE '%p%' "
                         "ORDER BY lower(name)")
              .arg(fixture.company);
    state.counters["goal_ms"] = 16;
    state.counters["sqlite_ms"] = bench::bareSqliteMs(fixture.client->databasePath(), { filter });
}

} // namespace

BENCHMARK(productsListOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(productsSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(partiesOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return sorvik::bench::runScreenBenchmarks(argc, argv);
}
