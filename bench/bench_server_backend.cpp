// The same two paths as bench_embedded_backend and bench_invoice_save, on
// the PostgreSQL backend over a local socket (a throwaway cluster that
// flushes to disk like a real server): the month's sales list out of
// 100,000 invoices, and the ten-line invoice saved through the save class.
#include "backend/backend_client.h"
#include "backend/postgres/postgres_backend.h"
#include "core/app_globals.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "core/documents/document_totals.h"
#include "support/bench_schema.h"
#include "support/postgres_cluster.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

using namespace sorvik;
using namespace sorvik::backend;
using sorvik::backend::postgres::PostgresBackend;
using sorvik::test::PostgresCluster;

namespace {

// QCoro::waitFor never returns when the task throws; report instead.
template <typename T> QCoro::Task<std::optional<T>> orNothing(QCoro::Task<T> task, QString *error)
{
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (const BackendError &e) {
        *error = e.toString();
    }
    co_return std::nullopt;
}

PostgresCluster &cluster()
{
    QString why;
    PostgresCluster *shared = PostgresCluster::shared(&why, true);
    if (!shared)
        qFatal("no PostgreSQL cluster: %s", qPrintable(why));
    return *shared;
}

std::shared_ptr<PostgresBackend> connectTo(const QString &database, const QList<SchemaStep> &steps)
{
    QString error;
    auto client = QCoro::waitFor(orNothing(PostgresBackend::connect(cluster().uri(database), steps), &error));
    if (!client)
        qFatal("connecting failed: %s", qPrintable(error));
    return *client;
}

QString insert(BackendClient &b, const QString &table, const Record &row)
{
    QString error;
    const auto made = QCoro::waitFor(orNothing(b.from(table).insert(row).select(QStringLiteral("id")).single(), &error));
    if (!made)
        qFatal("seed insert into %s failed: %s", qPrintable(table), qPrintable(error));
    return made->value(QStringLiteral("id")).toString();
}

void monthSalesList(benchmark::State &state)
{
    static QString database;
    static QString company;
    if (database.isEmpty()) {
        database = cluster().createDatabase();
        connectTo(database, sorvik::bench::benchSchemaSteps()); // the schema
        company = QStringLiteral("00000000-0000-4000-8000-000000000001");
        // 100,000 invoices over four years, 500 customers, made by the server itself.
        cluster().execute(database, QStringLiteral(
            "INSERT INTO companies (id, company_name, name, created_at) VALUES ('%1', 'Bench', 'Bench', '2022-01-01T00:00:00.000Z');"
            "INSERT INTO parties (id, company_id, party_name, party_type, balance, created_at) "
            "SELECT md5('party' || n)::uuid::text, '%1', 'Party ' || n, 'Customer', 0, '2022-01-01T00:00:00.000Z' "
            "FROM generate_series(1, 500) n;"
            "INSERT INTO sale_bills (id, company_id, party_id, bill_number, bill_date, total_amount, created_at) "
            "SELECT md5('bill' || n)::uuid::text, '%1', md5('party' || (1 + n % 500))::uuid::text, 'INV-' || n, "
            "to_char(timestamp '2022-01-01' + (n * interval '1262 seconds'), 'YYYY-MM-DD\"T\"HH24:MI:SS.MS'), "
            "100 + n % 900, to_char(timestamp '2022-01-01' + (n * interval '1262 seconds'), 'YYYY-MM-DD\"T\"HH24:MI:SS.MS') || 'Z' "
            "FROM generate_series(1, 100000) n;"
            "ANALYZE;").arg(company));
    }
    auto client = connectTo(database, sorvik::bench::benchSchemaSteps());
    qsizetype rows = 0;
    for (auto _ : state) {
        QString error;
        const auto result = QCoro::waitFor(orNothing(client->from("sale_bills")
                                                         .select("*, parties(party_name)")
                                                         .eq("company_id", company)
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

void tenLineInvoiceSave(benchmark::State &state)
{
    auto client = connectTo(cluster().createDatabase(), schemaSteps());
    setBackend(client);
    const QString company = insert(*client, "companies", Record { { "company_name", "Bench Traders" } });
    AppGlobals::currentCompanyId = company;
    const QString customer = insert(*client, "parties",
        Record { { "company_id", company }, { "party_name", "Walk-in" }, { "party_type", "Customer" }, { "balance", 0 } });
    sales::SaleBillDraft draft;
    draft.companyId = company;
    draft.customer = QJsonObject { { "id", customer }, { "party_name", "Walk-in" } };
    draft.billDate = QDateTime::currentDateTime();
    draft.discount = Money::fromRupees(10);
    draft.billTaxPercent = Decimal();
    for (int i = 0; i < 10; ++i) {
        const QString item = insert(*client, "items",
            Record { { "company_id", company }, { "name", QString("Item %1").arg(i) }, { "current_stock", 1e6 } });
        const QString batch = insert(*client, "batches",
            Record { { "company_id", company }, { "item_id", item }, { "batch_no", QString("B%1").arg(i) }, { "batch_stock", 1e6 } });
        sales::SaleItemRow line;
        line.itemId = item;
        line.batchId = batch;
        line.quantity = Decimal::fromStored(2);
        line.freeQuantity = Decimal::fromStored(1);
        line.salePrice = Decimal::fromStored(10.5 + i);
        line.totalPrice = documents::lineTotal(line.quantity, line.salePrice);
        line.gstRate = Decimal::fromStored((i % 2) ? 18 : 5);
        draft.lines.append(line);
    }
    int number = 0;
    for (auto _ : state) {
        draft.billNumber = QString("INV-%1").arg(++number);
        QString error;
        if (!QCoro::waitFor(orNothing(sales::SaleBillSaver::save(draft), &error))) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    setBackend(nullptr);
}

} // namespace

BENCHMARK(monthSalesList)->Unit(benchmark::kMillisecond);
BENCHMARK(tenLineInvoiceSave)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
