// Upgrading a shop's file made by an earlier release: 50k invoices (and as
// many payments, credit and debit notes, some numbers repeated) stored
// before the steps that make numbers unique, then opened by today's program.
// Marking the repeated numbers looks each one up in its index, so the whole
// upgrade takes seconds (goal under 10 s), where a scan per row took minutes.
#include "backend/embedded/embedded_backend.h"
#include "backend/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

using namespace sorvik;

namespace {

constexpr int kDocuments = 50000;

// A file as the release before the unique numbers left it.
void makeOldShop(const QString &dir)
{
    QList<backend::SchemaStep> before = backend::schemaSteps();
    while (!before.isEmpty() && before.last().version >= 7)
        before.removeLast();
    {
        backend::embedded::EmbeddedBackend old(dir, before);
    }
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(QDir(dir).filePath(QStringLiteral("sorvik.db"))).constData(), &db);
    // One number in fifty is repeated, as a shop that typed numbers by hand has.
    const QByteArray rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + QByteArray::number(kDocuments) + ") ";
    const QByteArray number = "'-' || (CASE WHEN i % 50 = 0 THEN i - 1 ELSE i END)";
    const QByteArray sql
        = "BEGIN;"
          "INSERT INTO companies (id, company_name, name) VALUES ('c1', 'Old shop', 'Old shop');"
          "INSERT INTO sale_bills (id, company_id, bill_number, created_at) "
        + rows + "SELECT 'b' || i, 'c1', 'INV' || " + number
        + ", printf('2025-01-01T00:00:%02d.000Z', i % 60) FROM n;"
          "INSERT INTO sales_returns (id, company_id, return_number) "
        + rows + "SELECT 'r' || i, 'c1', 'CR' || " + number
        + " FROM n;"
          "INSERT INTO purchase_returns (id, company_id, return_number) "
        + rows + "SELECT 'd' || i, 'c1', 'DR' || " + number
        + " FROM n;"
          "INSERT INTO party_payments (id, company_id, receipt_number) "
        + rows + "SELECT 'p' || i, 'c1', 'RC' || " + number
        + " FROM n;"
          "COMMIT;";
    char *error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("the old shop could not be made: %s", error);
    sqlite3_close(db);
}

void upgradeOldShop(benchmark::State &state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        makeOldShop(dir.path());
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        backend::embedded::EmbeddedBackend upgraded(dir.path(), backend::schemaSteps());
        seconds = clock.elapsed() / 1000.0;
    }
    state.counters["upgrade_s"] = seconds;
    state.counters["documents"] = kDocuments;
}

} // namespace

BENCHMARK(upgradeOldShop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
