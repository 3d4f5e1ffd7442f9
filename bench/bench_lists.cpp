// The product list (5,000 items) and the parties screen (2,000 parties) of
// a busy shop: open to the first full paint, and one search keystroke that
// matches every product, each beside its goal.
#include "backend/embedded/embedded_backend.h"
#include "core/app_globals.h"
#include "core/preferences.h"
#include "features/inventory/products_list_screen.h"
#include "features/parties/parties_screen.h"
#include "support/history_data.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sorvik;

namespace {

// The seeded company installed as the current one while it lives.
struct ListFixture
{
    QTemporaryDir preferencesDir;
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;

    ListFixture()
    {
        const auto data = bench::historyData(10000);
        Preferences::setInstance(
            std::make_shared<Preferences>(preferencesDir.filePath(QStringLiteral("preferences.json"))));
        client = std::make_shared<backend::embedded::EmbeddedBackend>(data.folder);
        backend::setBackend(client);
        AppGlobals::currentCompanyId = data.company;
        AppGlobals::currentBusinessCategory = QStringLiteral("General");
    }
    ~ListFixture()
    {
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

// Shown, laid out and painted whole.
void paintWhole(QWidget &screen)
{
    QApplication::processEvents();
    const QPixmap frame = screen.grab();
    benchmark::DoNotOptimize(frame);
}

template <class Screen> void openToFirstPaint(benchmark::State &state, double goalMs)
{
    ListFixture fixture;
    for (auto _ : state) {
        Screen screen;
        screen.resize(1280, 720);
        screen.show();
        waitUntilLoaded(screen);
        paintWhole(screen);
    }
    state.counters["goal_ms"] = goalMs;
}

void productsListOpen(benchmark::State &state)
{
    openToFirstPaint<ProductsListScreen>(state, 150);
}

void partiesOpen(benchmark::State &state)
{
    openToFirstPaint<PartiesScreen>(state, 100);
}

void productsSearchKeystroke(benchmark::State &state)
{
    ListFixture fixture;
    ProductsListScreen screen;
    screen.resize(1280, 720);
    screen.show();
    waitUntilLoaded(screen);
    paintWhole(screen);
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("searchField"));
    for (auto _ : state) {
        search->setText(QStringLiteral("p")); // every product's name holds a "p"
        paintWhole(screen);
        state.PauseTiming();
        search->clear();
        paintWhole(screen);
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 16;
}

} // namespace

BENCHMARK(productsListOpen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(productsSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(partiesOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
