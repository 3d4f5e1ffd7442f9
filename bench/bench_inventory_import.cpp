// The product import on a sheet of 10,000 rows, written as a real XLSX:
// reading and mapping it (what the user waits for before the preview), and
// importing every row, each product with its batch in its own transaction,
// on the embedded backend.
#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "core/preferences.h"
#include "features/inventory/item_import_rows.h"
#include "features/inventory/item_import_save.h"
#include "shared/desktop/session/app_globals.h"
#include "support/bench_main.h"
#include "support/xlsx_workbooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sorvik;

namespace {

// Both cases check their result against this count, so a run that loses rows is reported as an
// error.
constexpr int kSheetRows = 10000;

// Builds one header row, then the products, with values that follow from the row index, so every
// call describes the same sheet. For i = 25 the sale price is 75.25, the MRP 85, the stock 25 and
// the purchase price 65.5.
QByteArray importSheet()
{
    QList<QVariantList> rows { { QStringLiteral("Name"), QStringLiteral("Category"),
        QStringLiteral("HSN Code"), QStringLiteral("GST Rate"), QStringLiteral("Sale Price"),
        QStringLiteral("MRP"), QStringLiteral("Current Stock"), QStringLiteral("Batch No"),
        QStringLiteral("Expiry Date"), QStringLiteral("Purchase Price") } };
    for (int i = 0; i < kSheetRows; ++i) {
        // The index goes into both the name and the batch number, so no two rows share either;
        // prices and stock repeat in cycles.
        rows << QVariantList { QStringLiteral("Imported Product %1").arg(i, 5, 10, QLatin1Char('0')),
            QStringLiteral("General"), QStringLiteral("3004"), 12.0, 50.0 + i % 50 + 0.25, 60.0 + i % 50,
            double(i % 300), QStringLiteral("IB%1").arg(i), QStringLiteral("03/2028"), 40.0 + i % 40 + 0.5 };
    }
    return test::xlsxWorkbook(rows);
}

void readAndMapSheet(benchmark::State &state)
{
    // Built ahead of the loop, so writing the workbook is not part of the measured time.
    const QByteArray sheet = importSheet();
    qsizetype valid = 0;
    for (auto _ : state) {
        const inventory::ItemImportReading reading = inventory::readItemImportSheet(sheet);
        valid = std::count_if(reading.rows.begin(), reading.rows.end(),
            [](const inventory::ItemImportRow &row) { return row.isValid(); });
    }
    if (valid != kSheetRows)
        state.SkipWithError("not every row mapped");
    state.counters["rows"] = double(valid);
    state.counters["sheet_kb"] = double(sheet.size()) / 1024.0;
    state.counters["goal_ms"] = 1000;
}

void importEveryRow(benchmark::State &state)
{
    // Read once, outside the timing; each iteration imports the same unchanged rows.
    const QList<inventory::ItemImportRow> rows = inventory::readItemImportSheet(importSheet()).rows;
    inventory::ItemImportOutcome outcome;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder for each iteration, so no import meets the products of an earlier one.
        // Declared before `client`, it is destroyed after it.
        QTemporaryDir dir;
        Preferences::setInstance(
            std::make_shared<Preferences>(dir.filePath(QStringLiteral("preferences.json"))));
        auto client
            = std::make_shared<backend::embedded::EmbeddedBackend>(dir.filePath(QStringLiteral("data")));
        backend::setBackend(client);
        const backend::Record company = QCoro::waitFor(
            client->from(QStringLiteral("companies"))
                .insert(
                    backend::Record { { QStringLiteral("company_name"), QStringLiteral("Import Traders") } })
                .select(QStringLiteral("id"))
                .single());
        // `importItems` is handed neither a company nor a backend, so both are put in the
        // program-wide state before the clock resumes.
        AppGlobals::currentCompanyId = company.value(QStringLiteral("id")).toString();
        state.ResumeTiming();

        outcome = QCoro::waitFor(inventory::importItems(rows, inventory::ItemImportOptions {}));

        state.PauseTiming();
        // Undone in the reverse order of the setup, before the folder they belong to goes at the
        // end of the iteration.
        AppGlobals::currentCompanyId.reset();
        backend::setBackend(nullptr);
        Preferences::setInstance(nullptr);
        state.ResumeTiming();
    }
    if (outcome.succeeded != kSheetRows)
        state.SkipWithError("not every row was imported");
    state.counters["imported"] = outcome.succeeded;
    state.counters["failed"] = outcome.failed;
}

} // namespace

BENCHMARK(readAndMapSheet)->Unit(benchmark::kMillisecond)->Iterations(5);
// One iteration already covers the whole sheet: a reported 20,000 ms would mean 2 ms per row.
BENCHMARK(importEveryRow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return sorvik::bench::runBenchmarks(argc, argv);
}
