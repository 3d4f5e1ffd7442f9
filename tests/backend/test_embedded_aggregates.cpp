// Sums, counts and groups computed by the embedded backend in SQL, and the
// list and order rules that keep one prepared statement per query shape.
#include "backend_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace sorvik::backend;
using sorvik::test::BackendFixture;

namespace {

// Turns the rows into one JSON array so a whole result is compared at once. Row order counts in
// that comparison; the order of keys within a row does not.
QJsonArray asArray(const Records &rows)
{
    QJsonArray array;
    for (const Record &row : rows)
        array.append(row);
    return array;
}

// Text that does not parse yields an empty array, so an expected value has to be valid JSON for
// the comparison to mean what it says.
QJsonArray parseArray(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).array();
}

} // namespace

// Each test, and each data row of a test, gets a new fixture and the same seeded bills, so nothing
// written by one is seen by another. The expected figures all follow from those seeded rows.
class TestEmbeddedAggregates : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackendFixture> f;
    // Filled again by every seeding, since the ids belong to the current fixture's database.
    QString companyA, companyB;

    // Company A gets five bills and company B one of 75, which shows up in a result if the company
    // filter is lost. Changing an amount or date here changes the expected values below.
    void seed()
    {
        companyA = f->insert("companies", { { "name", "Asha Traders" } });
        companyB = f->insert("companies", { { "name", "Other" } });
        // INV-1 and INV-2 lie one second either side of midnight, to catch a wrong day boundary.
        // INV-3 has neither date nor amount, while INV-5 has a real zero, so null and zero can be
        // told apart.
        const QList<Record> rows = {
            { { "company_id", companyA }, { "bill_number", "INV-1" },
                { "bill_date", "2026-03-31T23:59:59.000" }, { "total_amount", 100 }, { "is_paid", true } },
            { { "company_id", companyA }, { "bill_number", "INV-2" },
                { "bill_date", "2026-04-01T00:00:00.000" }, { "total_amount", 250.5 } },
            { { "company_id", companyA }, { "bill_number", "INV-3" } },
            { { "company_id", companyA }, { "bill_number", "INV-5" }, { "bill_date", "2026-03-01T00:00:00" },
                { "total_amount", 0 } },
            // 18:30 in India is 13:00 UTC, still the 31st.
            { { "company_id", companyA }, { "bill_number", "INV-6" },
                { "bill_date", "2026-03-31T18:30:00+05:30" }, { "total_amount", 60 } },
            { { "company_id", companyB }, { "bill_number", "INV-4" },
                { "bill_date", "2026-03-15T10:00:00.000" }, { "total_amount", 75 } },
        };
        for (const Record &row : rows)
            f->insert("sale_bills", row);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<BackendFixture>();
        // A failed check here ends init, and Qt Test then skips the test function instead of
        // running it without data.
        QVERIFY(f->dir.isValid());
        seed();
    }
    // Runs after each data row, also when a check in it failed, so the fixture is gone before the
    // next one is made.
    void cleanup() { f.reset(); }

    void aggregates_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("billNumberFilter"); // eq filter on bill_number, "" for none
        QTest::addColumn<QString>("orderColumn"); // "" for none
        QTest::addColumn<QString>("expected");

        // 100 + 250.5 + 0 + 60 = 410.5; the null amount of INV-3 adds nothing. Without an alias
        // the result is keyed by the function's name.
        QTest::newRow("sum of the company's bills") << "total_amount.sum()"
                                                    << ""
                                                    << ""
                                                    << R"([{"sum":410.5}])";
        // A bare count() counts rows, so INV-3 is included and the result is 5.
        QTest::newRow("alias beside a count") << "total:total_amount.sum(), count()"
                                              << ""
                                              << ""
                                              << R"([{"total":410.5,"count":5}])";
        QTest::newRow("a column's count skips nulls") << "total_amount.count()"
                                                      << ""
                                                      << ""
                                                      << R"([{"count":4}])";
        // The low of 0 is INV-5's stored amount, not INV-3's null read as zero.
        QTest::newRow("min and max") << "low:total_amount.min(), high:total_amount.max()"
                                     << ""
                                     << ""
                                     << R"([{"low":0,"high":250.5}])";
        // The divisor is the number of amounts present: 410.5 / 4 = 102.625, where dividing by all
        // five bills would give 82.1.
        QTest::newRow("average") << "total_amount.avg()"
                                 << ""
                                 << ""
                                 << R"([{"avg":102.625}])";
        // No bill is numbered NONE, yet an aggregate without groups still returns one row.
        QTest::newRow("nothing matched: null sum, zero count") << "total_amount.sum(), count()"
                                                               << "NONE"
                                                               << ""
                                                               << R"([{"sum":null,"count":0}])";
        // The plain column beside the sum becomes the group key. The 31st joins INV-1 and INV-6,
        // 100 + 60 = 160, although one was written with an offset, and INV-3 forms a group of its
        // own under a null day.
        QTest::newRow("grouped by day, nulls last")
            << "bill_date::date, total_amount.sum()"
            << ""
            << "bill_date"
            << R"([{"bill_date":"2026-03-01","sum":0},{"bill_date":"2026-03-31","sum":160},)"
               R"({"bill_date":"2026-04-01","sum":250.5},{"bill_date":null,"sum":null}])";
        // Only INV-1 is written as paid; the four bills that leave is_paid out are expected to
        // read as false.
        QTest::newRow("grouped by a plain column")
            << "is_paid, count()"
            << ""
            << "is_paid"
            << R"([{"is_paid":false,"count":4},{"is_paid":true,"count":1}])";
    }

    void aggregates()
    {
        QFETCH(QString, select);
        QFETCH(QString, billNumberFilter);
        QFETCH(QString, orderColumn);
        QFETCH(QString, expected);
        Query query = f->backend->from("sale_bills").select(select).eq("company_id", companyA);
        // The returned value is dropped here and below because these calls change the query
        // itself.
        if (!billNumberFilter.isEmpty())
            query.eq("bill_number", billNumberFilter);
        if (!orderColumn.isEmpty())
            query.order(orderColumn);
        // Row order is part of the comparison, so a case that returns several rows has to name an
        // order column.
        QCOMPARE(asArray(f->rows(query)), parseArray(expected));
    }

    // An aggregate's result can be read as a single record as well as a list; company B's one bill
    // makes the sum 75.
    void singleRowOfAnAggregate()
    {
        const Record row
            = f->one(f->backend->from("sale_bills").select("total_amount.sum()").eq("company_id", companyB));
        QCOMPARE(row.value("sum").toDouble(), 75.0);
    }

    void headOnlyCountTakesTheFilters_data()
    {
        QTest::addColumn<double>("above"); // total_amount > above, negative for no bound
        QTest::addColumn<qint64>("expected");
        QTest::newRow("every bill of the company") << -1.0 << qint64(5);
        // The bound is strict and a null amount does not pass it, leaving 100 and 250.5.
        QTest::newRow("above 75") << 75.0 << qint64(2);
        // A count of nothing is a successful zero, not an error.
        QTest::newRow("none above") << 1000.0 << qint64(0);
    }

    void headOnlyCountTakesTheFilters()
    {
        QFETCH(double, above);
        QFETCH(qint64, expected);
        Query query = f->backend->from("sale_bills").select("bill_number").eq("company_id", companyA);
        // The data uses -1 for no bound, so INV-3 is counted in that case; even a bound of 0 would
        // drop it.
        if (above >= 0)
            query.gt("total_amount", above);
        // If the limit were applied, the first two cases would both give 1 instead of 5 and 2.
        query.order("bill_number").limit(1); // neither limits a count
        const auto outcome = sorvik::test::outcomeOf(query.count());
        // Checked before the value is read: a failed QVERIFY leaves the function, so the
        // dereference below is reached only without an error.
        QVERIFY(!outcome.error);
        QCOMPARE(*outcome.value, expected);
    }

    // Each select here must fail with the given code. A column that does not exist has its own
    // code, apart from requests whose form or types do not allow the aggregate.
    void refusedAggregates_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("orderColumn");
        QTest::addColumn<QString>("code");
        QTest::newRow("sum of a text") << "bill_number.sum()"
                                       << ""
                                       << "PGRST100";
        QTest::newRow("unknown column") << "nope.sum()"
                                        << ""
                                        << "42703";
        QTest::newRow("beside a star") << "*, total_amount.sum()"
                                       << ""
                                       << "PGRST100";
        QTest::newRow("beside an embed") << "parties(party_name), count()"
                                         << ""
                                         << "PGRST100";
        QTest::newRow("day of a number") << "total_amount::date, count()"
                                         << ""
                                         << "PGRST100";
        // Once summed, total_amount has no single value per result row to sort by. A group key can
        // be ordered by, as the grouped cases above do.
        QTest::newRow("order by an aggregated column") << "total_amount.sum()"
                                                       << "total_amount"
                                                       << "PGRST100";
    }

    void refusedAggregates()
    {
        QFETCH(QString, select);
        QFETCH(QString, orderColumn);
        QFETCH(QString, code);
        // No company filter is needed, as the request is expected to fail whatever rows are
        // stored.
        Query query = f->backend->from("sale_bills").select(select);
        if (!orderColumn.isEmpty())
            query.order(orderColumn);
        QCOMPARE(f->failure(query).code(), code);
    }

    // Lists past any fixed chunk size, and of every length, still match exactly.
    void longInListsAndReadBack()
    {
        Records items;
        for (int i = 0; i < 1200; ++i)
            items << Record { { "company_id", companyB }, { "name", QStringLiteral("Item %1").arg(i) } };
        // All 1200 rows go in one insert, and the rows read back must be complete and in the order
        // given; the last name is checked for that.
        const Records written = f->rows(f->backend->from("items").insert(items).select("id, name"));
        QCOMPARE(written.size(), 1200);
        QCOMPARE(written.at(1199).value("name").toString(), QStringLiteral("Item 1199"));
        // The lengths take in the shortest lists, both sides of 500 and the full set.
        for (const int length : { 1, 2, 499, 501, 1200 }) {
            QJsonArray ids;
            for (int i = 0; i < length; ++i)
                ids.append(written.at(i).value("id"));
            // One value that matches nothing is added, so the lists sent hold 2, 3, 500, 502 and
            // 1201 entries. The number found must still equal the count of real ids.
            ids.append("not-an-id");
            const Records found = f->rows(f->backend->from("items").select("id").in("id", ids));
            QCOMPARE(found.size(), length);
        }
    }
};

QTEST_GUILESS_MAIN(TestEmbeddedAggregates)
#include "test_embedded_aggregates.moc"
