// A period's document lines are read through their documents: the
// documents by their own date index, then their lines by document. The
// plans of every statement the line reads run are checked on the file
// itself, so no read of a month walks all of a company's lines.
#include "reports_fixture.h"

#include "backend/embedded/sqlite_database.h"
#include "backend/postgres/postgres_backend.h"
#include "backend/schema.h"
#include "features/reports/report_library.h"
#include "support/backend_drain.h"
#include "support/postgres_cluster.h"

#include <QDir>
#include <QMutex>
#include <QTest>

using namespace sorvik;
using namespace sorvik::reports;
using sorvik::test::await;
using sorvik::test::ReportsFixture;

namespace {

const QStringList kLineTables { QStringLiteral("sale_bill_items"), QStringLiteral("sales_return_items"),
    QStringLiteral("purchase_bill_items"), QStringLiteral("purchase_return_items") };

bool readsLines(const QString &sql)
{
    if (!sql.startsWith(QLatin1String("SELECT")))
        return false;
    return std::any_of(kLineTables.cbegin(), kLineTables.cend(),
        [&](const QString &table) { return sql.contains(QLatin1Char('"') + table + QLatin1Char('"')); });
}

} // namespace

class TestPeriodLinePlans : public QObject
{
    Q_OBJECT
private slots:
    void periodLineReadsUseTheDocumentIndexes();
    void serverPeriodLineReadsUseTheDocumentIndexes();
};

void TestPeriodLinePlans::periodLineReadsUseTheDocumentIndexes()
{
    ReportsFixture env;
    const QString item = env.item(QStringLiteral("Clip"), QStringLiteral("8305"));
    // Lines as an older program wrote them (no kept shares), so the summary
    // by HSN takes its share-out reads too.
    const auto line = [&](const QString &table, const QString &parentColumn, const QString &parent) {
        const bool invoice = table == QLatin1String("sale_bill_items");
        env.insert(table,
            { { parentColumn, parent }, { "item_id", item }, { "quantity", 1.0 },
                { "sale_price", invoice ? 10.0 : 4.0 }, { "tax_rate", 5.0 },
                { invoice ? "total_price" : "total_amount", invoice ? 10.0 : 4.0 } });
    };
    for (const char *date :
        { "2026-02-10T10:00:00.000", "2026-03-05T10:00:00.000", "2026-03-25T10:00:00.000" })
        line(QStringLiteral("sale_bill_items"), QStringLiteral("sale_bill_id"),
            env.sale(QStringLiteral("INV-%1").arg(QString::fromLatin1(date).left(10)), date, 10.5, 0.5));
    for (const char *date : { "2026-03-20T10:00:00.000", "2026-04-02T10:00:00.000" })
        line(QStringLiteral("sales_return_items"), QStringLiteral("return_id"),
            env.insert(QStringLiteral("sales_returns"),
                { { "company_id", env.companyId() },
                    { "return_number", QStringLiteral("CN-%1").arg(QString::fromLatin1(date).left(10)) },
                    { "return_date", date }, { "total_amount", 4.2 }, { "tax_amount", 0.2 },
                    { "tax_percentage", 0.0 } }));

    QMutex lock;
    QStringList statements;
    env.client()->traceStatements([&](const QString &sql) {
        if (!readsLines(sql))
            return;
        QMutexLocker locked(&lock);
        statements << sql;
    });
    const ReportPeriod periods[] = {
        env.period(QDate(2026, 3, 10), QDate(2026, 3, 28)), // days of one month
        env.period(QDate(2026, 2, 15), QDate(2026, 4, 10)), // a whole month between days
        env.period(QDate(2026, 1, 1), QDate(2026, 12, 31)), // whole months
        { env.companyId(), QString(), QString() }, // all time
    };
    const std::optional<ReportDefinition> hsn = findReport(QStringLiteral("Sale Summary by HSN"));
    QVERIFY(hsn);
    for (const ReportPeriod &period : periods) {
        RowReader reader = hsn->rows(period);
        QVERIFY(!await(reader(kWindowRows)).isEmpty());
    }
    sorvik::test::finishBackendWork(*env.client());
    env.client()->traceStatements({});

    // A share-out read per kind and period at least, and the sums.
    QVERIFY2(statements.size() >= 8, qPrintable(statements.join(QLatin1Char('\n'))));
    backend::embedded::SqliteDatabase db(QDir(env.path()).filePath(QStringLiteral("sorvik.db")));
    for (const QString &sql : std::as_const(statements)) {
        QStringList plan;
        db.run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {},
            [&](const backend::embedded::SqlRow &row) { plan << row.text(3); });
        const QString shown = sql + QLatin1Char('\n') + plan.join(QLatin1Char('\n'));
        for (const QString &step : std::as_const(plan)) {
            // A scan of a bound list of ids is no scan of a table.
            QVERIFY2(
                !step.startsWith(QLatin1String("SCAN ")) || step.contains(QLatin1String("VIRTUAL TABLE")),
                qPrintable(shown));
        }
        QVERIFY2(plan.join(QLatin1Char('\n')).contains(QLatin1String("_id (")), qPrintable(shown));
    }
}

// The same reads on the server: every plan written to the cluster's log,
// sequential scans priced out as on large tables, so a read that no index
// serves still shows one.
void TestPeriodLinePlans::serverPeriodLineReadsUseTheDocumentIndexes()
{
    QString why;
    sorvik::test::PostgresCluster *cluster = sorvik::test::PostgresCluster::shared(&why);
    QVERIFY2(cluster, qPrintable(why));
    const QString database = cluster->createDatabase();
    for (const char *setting : { "session_preload_libraries = 'auto_explain'",
             "auto_explain.log_min_duration = 0", "enable_seqscan = off" })
        cluster->execute(database,
            QStringLiteral("ALTER DATABASE \"%1\" SET %2").arg(database, QString::fromLatin1(setting)));
    const auto server
        = await(backend::postgres::PostgresBackend::connect(cluster->uri(database), backend::schemaSteps()));
    const auto insert = [&](const QString &table, const backend::Record &row) {
        return await(server->from(table).insert(row).select(QStringLiteral("id")).single())
            .value(QStringLiteral("id"))
            .toString();
    };
    const QString company = insert(QStringLiteral("companies"), { { "name", "Server Traders" } });
    const QString item = insert(
        QStringLiteral("items"), { { "company_id", company }, { "name", "Clip" }, { "hsn_code", "8305" } });
    const QString bill = insert(QStringLiteral("sale_bills"),
        { { "company_id", company }, { "bill_number", "INV-1" }, { "bill_date", "2026-03-25T10:00:00.000" },
            { "total_amount", 10.5 }, { "tax_amount", 0.5 }, { "tax_percentage", 0.0 } });
    insert(QStringLiteral("sale_bill_items"),
        { { "sale_bill_id", bill }, { "item_id", item }, { "quantity", 1.0 }, { "sale_price", 10.0 },
            { "tax_rate", 5.0 }, { "total_price", 10.0 } });

    const qint64 from = cluster->log().size();
    backend::setBackend(server);
    const ReportPeriod days { company, rangeStartIso(QDate(2026, 3, 10)), rangeEndIso(QDate(2026, 3, 28)) };
    RowReader reader = findReport(QStringLiteral("Sale Summary by HSN"))->rows(days);
    const bool summed = !await(reader(kWindowRows)).isEmpty();
    backend::setBackend(nullptr);
    QVERIFY(summed);

    // Each logged plan starts with its duration; those of line reads are checked.
    const QString log = QString::fromUtf8(cluster->log(from));
    int checked = 0;
    for (const QString &entry : log.split(QStringLiteral("duration: "))) {
        const bool linesRead = entry.contains(QLatin1String("Query Text: SELECT"))
            && std::any_of(kLineTables.cbegin(), kLineTables.cend(), [&](const QString &table) {
                   return entry.contains(QStringLiteral("FROM \"%1\"").arg(table));
               });
        if (!linesRead)
            continue;
        ++checked;
        QVERIFY2(!entry.contains(QLatin1String("Seq Scan")), qPrintable(entry));
        QVERIFY2(entry.contains(QLatin1String("Index")), qPrintable(entry));
    }
    QVERIFY2(checked >= 2, qPrintable(log));
}

QTEST_GUILESS_MAIN(TestPeriodLinePlans)
#include "test_period_line_plans.moc"
