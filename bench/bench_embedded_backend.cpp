// Speed of the embedded backend on the two paths screens lean on most: the
// month's sales list and saving an invoice in one transaction.
#include "backend/embedded/embedded_backend.h"
#include "support/bench_main.h"
#include "support/bench_schema.h"
#include "support/sales_data.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sorvik::backend;
using sorvik::backend::embedded::EmbeddedBackend;

namespace {

// QCoro::waitFor never returns when the task throws; report instead.
template <typename T> QCoro::Task<std::optional<T>> orNothing(QCoro::Task<T> task, QString *error)
{
    // The caller's string must outlive the wait, since the message is written through the pointer.
    // Only a BackendError is turned into a message; an exception of another type still leaves the
    // coroutine.
    try {
        co_return co_await std::move(task);
    } catch (const BackendError &e) {
        *error = e.toString();
    }
    // Reached only after a caught error, so nullopt always comes with a message. A query that
    // finds no rows still gives a value, an empty list.
    co_return std::nullopt;
}

sorvik::bench::SalesDataShape shapeFor(int totalInvoices)
{
    // Every company has 100,000 invoices over four years, so a month's list
    // has the same size at each scale and only the table grows.
    sorvik::bench::SalesDataShape shape;
    shape.invoicesPerCompany = 100000;
    // Whole division: 100,000 invoices give one company and 1,000,000 give ten, while a total
    // under 100,000 would give none.
    shape.companies = totalInvoices / shape.invoicesPerCompany;
    return shape;
}

void monthSalesList(benchmark::State &state)
{
    const auto data = sorvik::bench::salesData(shapeFor(int(state.range(0))));
    // Opened once before the loop, so neither the opening nor the data's preparation is in the
    // measured time.
    EmbeddedBackend backend(data.folder, sorvik::bench::benchSchemaSteps());
    qsizetype rows = 0;
    for (auto _ : state) {
        QString error;
        // Both bounds are inclusive, so the end is the last millisecond of March. The false asks
        // for the newest bill first.
        const auto result = QCoro::waitFor(orNothing(backend.from("sale_bills")
                                                         .select("*, parties(party_name)")
                                                         .eq("company_id", data.company)
                                                         .gte("bill_date", "2024-03-01T00:00:00.000")
                                                         .lte("bill_date", "2024-03-31T23:59:59.999")
                                                         .order("bill_date", false)
                                                         .execute(),
            &error));
        if (!result) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        rows = result->size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(rows);
}

// The steps of an invoice save, each awaited as a screen does.
QCoro::Task<void> saveInvoice(EmbeddedBackend &backend, QString company, QString party, QStringList batches,
    QStringList items, int number)
{
    // The strings and lists are parameters by value, so the coroutine keeps its own copies across
    // each co_await. The backend is a reference and must outlive the task.
    auto transaction = co_await backend.begin();
    // The amounts agree with the ten lines below: 10 x 100 is 1000, and 180 of tax makes 1180, or
    // 118 a line.
    const Record header { { QStringLiteral("company_id"), company }, { QStringLiteral("party_id"), party },
        { QStringLiteral("bill_number"), QStringLiteral("S-%1").arg(number) },
        { QStringLiteral("bill_date"), QStringLiteral("2026-12-14T10:00:00.000") },
        { QStringLiteral("total_amount"), 1180.0 }, { QStringLiteral("tax_amount"), 180.0 } };
    const Record bill = co_await transaction->from(QStringLiteral("sale_bills"))
                            .insert(header)
                            .select(QStringLiteral("id"))
                            .single();
    // Items and batches are parallel lists: line i sells item i from batch i, so batches must be
    // at least as long as items.
    for (int i = 0; i < items.size(); ++i) {
        const Record line { { QStringLiteral("sale_bill_id"), bill.value(QStringLiteral("id")) },
            { QStringLiteral("item_id"), items.at(i) }, { QStringLiteral("batch_id"), batches.at(i) },
            { QStringLiteral("quantity"), 1.0 }, { QStringLiteral("sale_price"), 100.0 },
            { QStringLiteral("total_price"), 118.0 } };
        co_await transaction->from(QStringLiteral("sale_bill_items")).insert(line).execute();
    }
    // The stock is computed from the save's number instead of being read: from the seeded 1000,
    // save 1 writes 999 and save 2 writes 998. Each round thus changes the row.
    for (int i = 0; i < batches.size(); ++i) {
        const Record stock { { QStringLiteral("batch_stock"), 1000.0 - number } };
        co_await transaction->from(QStringLiteral("batches"))
            .update(stock)
            .eq(QStringLiteral("id"), batches.at(i))
            .execute();
    }
    // The running balance after this many equal bills, again without a read: the third save writes
    // 3540.
    const Record balance { { QStringLiteral("balance"), 1180.0 * number } };
    co_await transaction->from(QStringLiteral("parties"))
        .update(balance)
        .eq(QStringLiteral("id"), party)
        .execute();
    // For ten lines this ends 22 writes: the header, ten lines, ten batches and the customer.
    co_await transaction->commit();
}

// The counterpart of orNothing for a task without a result, as std::optional cannot hold void.
QCoro::Task<bool> saveOrReport(EmbeddedBackend &backend, QString company, QString party, QStringList batches,
    QStringList items, int number, QString *error)
{
    try {
        co_await saveInvoice(backend, company, party, batches, items, number);
        co_return true;
    } catch (const BackendError &e) {
        *error = e.toString();
    }
    co_return false;
}

void tenLineInvoiceSave(benchmark::State &state)
{
    // Declared before the backend, so it is destroyed after it and the folder outlasts the open
    // database.
    QTemporaryDir dir;
    EmbeddedBackend backend(dir.path(), sorvik::bench::benchSchemaSteps());
    // Seeds one row and returns its id. A failure ends the process, so the value is present when
    // it is read.
    auto insert = [&](const QString &table, const Record &row) {
        QString error;
        const auto made
            = QCoro::waitFor(orNothing(backend.from(table).insert(row).select("id").single(), &error));
        if (!made)
            qFatal("seeding %s failed: %s", qPrintable(table), qPrintable(error));
        return made->value("id").toString();
    };
    const QString company = insert("companies", { { "name", "Bench" } });
    const QString party
        = insert("parties", { { "company_id", company }, { "party_name", "Walk-in" }, { "balance", 0 } });
    QStringList items, batches;
    for (int i = 0; i < 10; ++i) {
        items << insert("items", { { "company_id", company }, { "name", QString("Item %1").arg(i) } });
        batches << insert(
            "batches", { { "company_id", company }, { "item_id", items.last() }, { "batch_stock", 1000 } });
    }
    // Counts on across rounds, so each save in this database has its own bill number, starting at
    // S-1.
    int number = 0;
    for (auto _ : state) {
        QString error;
        if (!QCoro::waitFor(saveOrReport(backend, company, party, batches, items, ++number, &error))) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}

} // namespace

BENCHMARK(monthSalesList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(tenLineInvoiceSave)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return sorvik::bench::runBenchmarks(argc, argv);
}
