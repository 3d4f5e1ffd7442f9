// A period's document lines are read through their documents: the
// documents by their own date index, then their lines by document. The
// plans of every statement the line reads run are checked on the file
// itself, so no read of a month walks all of a company's lines.
#include "reports_fixture.h"

#include "backend/embedded/sqlite_database.h"
#include "features/reports/report_library.h"
#include "features/reports/sale_totals.h"
#include "support/backend_drain.h"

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
        QVERIFY(!await(soldGroups(period, SoldByBatch | SoldByRate)).isEmpty());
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

QTEST_GUILESS_MAIN(TestPeriodLinePlans)
#include "test_period_line_plans.moc"
