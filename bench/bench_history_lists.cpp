// What a user waits for in the lists that grow with the shop: one keystroke
// in the invoice editor's customer field at 5,000 parties and in its "Add
// Product" search at 5,000 items (typed to the list painted), and Sales History switched to "All Time" over a
// history of 1M invoices (to its first rows, then to its count and total),
// with the peak memory of that switch; and that count and total alone, from
// the kept month totals and summed over the invoices.
#include "backend/embedded/embedded_backend.h"
#include "core/documents/document_list_reads.h"
#include "core/preferences.h"
#include "features/sales/invoice/customer_picker.h"
#include "features/sales/invoice/item_selector_sheet.h"
#include "features/sales/list/sales_list_logic.h"
#include "features/sales/list/sales_list_screen.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/session/app_globals.h"
#include "support/history_data.h"
#include "support/peak_memory.h"
#include "support/screen_bench_main.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sorvik;

namespace {

void customerPickerKeystroke(benchmark::State &state)
{
    QList<records::Party> customers;
    const QStringList words { "Sri", "Ram", "Traders", "Agencies", "Medical", "Stores", "Kumar", "Patel" };
    for (int i = 0; i < 5000; ++i) {
        customers << records::Party { .id = QString::number(i),
            .partyName = words.at(i % words.size()) + QLatin1Char(' ') + words.at((i / 8) % words.size())
                + QLatin1Char(' ') + QString::number(i),
            .balance = Money::fromPaise((i % 7 - 3) * 12550) };
    }
    QWidget host;
    host.resize(1280, 720);
    auto *picker = new sales::CustomerPicker(&host);
    picker->setGeometry(20, 20, 600, 40);
    picker->setCustomers(customers);
    host.show();
    QApplication::processEvents();
    QLineEdit *field = picker->field();
    int shown = 0;
    for (auto _ : state) {
        // "a" matches nearly every party; the list is shown and painted.
        field->setText(QStringLiteral("a"));
        Q_EMIT field->textEdited(field->text());
        QApplication::processEvents();
        const QPixmap frame = host.grab();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        shown = picker->options()->rowCount();
        field->clear();
        Q_EMIT field->textEdited(QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 16;
    state.counters["matches"] = shown;
}

void itemSelectorKeystroke(benchmark::State &state)
{
    QList<records::Item> items;
    for (int i = 0; i < bench::kHistoryItems; ++i) {
        items << records::Item::fromRecord(QJsonObject { { "id", QString::number(i) },
            { "name", QStringLiteral("Product %1").arg(i, 4, 10, QLatin1Char('0')) },
            { "sale_price", 50.0 + i % 50 }, { "current_stock", double(i % 300) }, { "unit", "Pcs" } });
    }
    QWidget host;
    host.resize(1280, 720);
    auto *sheet = new sales::ItemSelectorSheet(items, QStringLiteral("General"), &host);
    sheet->setGeometry(20, 20, 600, 680);
    host.show();
    QApplication::processEvents();
    QLineEdit *field = sheet->searchField();
    int shown = 0;
    for (auto _ : state) {
        // "p" matches every product; the list is shown and painted.
        field->setText(QStringLiteral("p"));
        Q_EMIT field->textEdited(field->text());
        QApplication::processEvents();
        const QPixmap frame = host.grab();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        shown = sheet->optionsModel()->rowCount();
        field->clear();
        Q_EMIT field->textEdited(QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (shown < bench::kHistoryItems)
        state.SkipWithError("the search did not offer every product");
    state.counters["goal_ms"] = 16;
    state.counters["matches"] = shown;
}

// The history opened on its own by the program's backend, with preferences
// of its own and its company chosen, until the benchmark ends.
struct HistoryBackend
{
    explicit HistoryBackend(int invoices)
        : data(bench::historyData(invoices))
    {
        Preferences::setInstance(
            std::make_shared<Preferences>(preferences.filePath(QStringLiteral("preferences.json"))));
        backend::setBackend(std::make_shared<backend::embedded::EmbeddedBackend>(data.folder));
        AppGlobals::currentCompanyId = data.company;
    }
    ~HistoryBackend()
    {
        AppGlobals::currentCompanyId.reset();
        backend::setBackend(nullptr);
        Preferences::setInstance(nullptr);
    }
    HistoryBackend(const HistoryBackend &) = delete;
    HistoryBackend &operator=(const HistoryBackend &) = delete;

    bench::HistoryData data;
    QTemporaryDir preferences;
};

void salesHistoryAllTime(benchmark::State &state)
{
    const int invoices = int(state.range(0));
    const HistoryBackend history(invoices);
    double firstRowsMs = 0;
    double summaryMs = 0;
    double peak = 0;
    qint64 count = 0;
    for (auto _ : state) {
        sales::SalesListScreen screen;
        screen.resize(1280, 720);
        screen.show();
        int fetched = 0;
        QObject::connect(&screen, &sales::SalesListScreen::fetched, [&fetched] { ++fetched; });
        while (fetched == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QApplication::processEvents();
        bench::resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        fetched = 0;
        screen.choosePeriod(QStringLiteral("All Time"));
        while (screen.shownRows().size() < documents::kListFirstPage && fetched == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.grab());
        firstRowsMs += double(timer.nsecsElapsed()) / 1e6;
        while (fetched == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        summaryMs += double(timer.nsecsElapsed()) / 1e6;
        peak = std::max(peak, bench::peakMemoryMb());
        count = screen.filteredCount();
    }
    if (count < invoices)
        state.SkipWithError("the count does not cover the whole history");
    state.counters["first_rows_ms"] = firstRowsMs / double(state.iterations());
    state.counters["count_and_total_ms"] = summaryMs / double(state.iterations());
    state.counters["peak_mb"] = peak;
    state.counters["invoices"] = double(count);
    state.counters["goal_first_rows_ms"] = 150;
    state.counters["goal_peak_mb"] = 150;
}

// The count and total of Sales History for "All Time" alone, from the kept
// month totals as the list reads them (argument 1: 1), or summed over every
// invoice as before them (0).
void salesSummaryAllTime(benchmark::State &state)
{
    const int invoices = int(state.range(0));
    const HistoryBackend history(invoices);
    documents::ListSource source = sales::salesListSource();
    if (state.range(1) == 0)
        source.monthTotals.clear();
    const documents::ListFilter allTime { history.data.company, std::nullopt, std::nullopt, std::nullopt, {},
        {} };
    documents::ListSummary summary;
    for (auto _ : state)
        summary = QCoro::waitFor(documents::fetchListSummary(source, allTime));
    if (summary.count < invoices)
        state.SkipWithError("the count does not cover the whole history");
    state.counters["invoices"] = double(summary.count);
    state.counters["goal_ms"] = 100;
}

} // namespace

BENCHMARK(salesSummaryAllTime)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(customerPickerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(itemSelectorKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(salesHistoryAllTime)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return sorvik::bench::runScreenBenchmarks(argc, argv);
}
