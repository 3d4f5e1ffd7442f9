// Conformance of the embedded backend's query engine with the hosted service:
// filters, ordering, embeds, single rows, writes, value kinds and error shapes.
#include "backend_fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace sorvik::backend;
using sorvik::test::BackendFixture;

// Test data columns travel as QVariant, so addColumn and QFETCH can carry a QList<Filter> only
// once the type is declared to Qt's meta-type system. The macro has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(QList<sorvik::backend::Filter>)

namespace {

// Wraps the text in brackets before parsing, because QJsonDocument takes an array or an object at
// the top but no bare value. So 100 is parsed as [100] and gives the number 100, and [] is parsed
// as [[]] and gives an empty array.
QJsonValue parseValue(const QString &json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json.toUtf8() + "]").array().first();
}

// Flattens one column to text so that whole results compare as string lists. A null becomes
// "<null>", which keeps it apart from an empty text.
QStringList column(const Records &rows, const QString &name)
{
    QStringList values;
    for (const Record &row : rows)
        values << (row.value(name).isNull() ? QStringLiteral("<null>")
                                            : row.value(name).toVariant().toString());
    return values;
}

// Takes its list by value, so the caller's list keeps its order. Used where a query asks for no
// order and the rows may come in any.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// One object serves the whole run, so whatever a test changes has to be renewed by init(), which
// Qt Test calls before each test function and again before each data row. The _data functions run
// ahead of init(), so they must not touch the fixture or the ids below; they name rows by bill
// number or by a letter instead.
class TestEmbeddedQueries : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackendFixture> f;
    // Ids of the seeded rows, assigned afresh by seed() because each new fixture makes its own.
    QString companyA, companyB, ravi, quoted, otherParty, item, batch;
    QHash<QString, QString> bills; // bill_number -> id

    // Holds both kinds of quote, a semicolon and a comment sign, so a backend that pasted values
    // into its SQL would break or lose the table. valueKindsRoundTrip() and embedsManyToOne()
    // expect it back unchanged.
    const QString kOddName = QStringLiteral("O'Brien \"Quote\"; DROP TABLE parties; --");

    // Parents go in before the rows that refer to them: companies, then parties and items, then
    // the batch and the bills. The expected lists of nearly every test are worked out from these
    // rows, so a change here moves many results.
    void seed()
    {
        companyA = f->insert(QStringLiteral("companies"), { { "name", "A" } });
        companyB = f->insert(QStringLiteral("companies"), { { "name", "B" } });
        ravi = f->insert(
            QStringLiteral("parties"), { { "company_id", companyA }, { "party_name", "Ravi Traders" } });
        // This party has one bill, INV-3, which has neither date nor total, so it shows how a
        // group made of nulls is treated.
        quoted = f->insert(
            QStringLiteral("parties"), { { "company_id", companyA }, { "party_name", kOddName } });
        // The one party of company B. It lets a test see whether a company filter really keeps
        // foreign rows out.
        otherParty = f->insert(
            QStringLiteral("parties"), { { "company_id", companyB }, { "party_name", "Elsewhere" } });
        item = f->insert(QStringLiteral("items"), { { "company_id", companyA }, { "name", "Soap" } });
        // The batch refers to the item, and that reference is what makes removing the item fail in
        // errorShapes().
        batch = f->insert(QStringLiteral("batches"),
            { { "company_id", companyA }, { "item_id", item }, { "batch_no", "B1" }, { "mrp", 10 },
                { "sale_price", 9 } });
        // The values sit on edges: INV-1 falls in the last second of March and INV-2 on the first
        // instant of April, INV-3 leaves date and total null, and inv_5% has lower case and both
        // LIKE wildcards in its number. Five bills belong to company A and INV-4 alone to company
        // B.
        const QList<Record> rows = {
            { { "company_id", companyA }, { "party_id", ravi }, { "bill_number", "INV-1" },
                { "bill_date", "2026-03-31T23:59:59.000" }, { "total_amount", 100 }, { "is_paid", true },
                { "meta", QJsonObject { { "a", 1 } } }, { "line_count", 2 } },
            { { "company_id", companyA }, { "bill_number", "INV-2" },
                { "bill_date", "2026-04-01T00:00:00.000" }, { "total_amount", 250.5 },
                { "meta", QJsonArray { 1, 2 } } },
            { { "company_id", companyA }, { "party_id", quoted }, { "bill_number", "INV-3" } },
            { { "company_id", companyB }, { "party_id", otherParty }, { "bill_number", "INV-4" },
                { "bill_date", "2026-03-15T10:00:00.000" }, { "total_amount", 75 } },
            { { "company_id", companyA }, { "party_id", ravi }, { "bill_number", "inv_5%" },
                { "bill_date", "2026-03-01T00:00:00" }, { "total_amount", 0 } },
            // 18:30 in India is 13:00 UTC.
            { { "company_id", companyA }, { "party_id", ravi }, { "bill_number", "INV-6" },
                { "bill_date", "2026-03-31T18:30:00+05:30" }, { "total_amount", 60 } },
        };
        // Bills are written in list order and their ids kept by number, so later tests can refer
        // to a bill without querying for it.
        for (const Record &row : rows)
            bills.insert(row.value("bill_number").toString(), f->insert(QStringLiteral("sale_bills"), row));
    }

    // Lines of some bills, each named "bill number/letter" by its id.
    QHash<QString, QString> seedLines()
    {
        // Maps the made line id back to a readable name such as "INV-1/b", so a failed comparison
        // shows which line was wrong.
        QHash<QString, QString> numbers;
        // Six lines over five bills. INV-1 gets two, to show that one bill can bring several
        // lines, and inv_5% gets none.
        const QList<QPair<QString, int>> lines
            = { { "INV-1", 2 }, { "INV-2", 1 }, { "INV-3", 1 }, { "INV-4", 1 }, { "INV-6", 1 } };
        for (const auto &[number, count] : lines) {
            for (int i = 0; i < count; ++i) {
                // The quantity grows with the lines already made: 1 and 3 for INV-1, then 3, 4, 5
                // and 6 for the others. A sum over the wrong lines therefore tends to differ from
                // the right one. The rate of 9 is the value inIdsOfNarrowsWrites() changes to 7.
                const QString id = f->insert(QStringLiteral("sale_bill_items"),
                    { { "bill_id", bills.value(number) }, { "item_id", item }, { "batch_id", batch },
                        { "quantity", 1 + i + numbers.size() }, { "rate", 9 } });
                // The letter counts within a bill: i = 0 gives "a" and i = 1 gives "b".
                numbers.insert(id, number + QLatin1Char('/') + QChar(u'a' + i));
            }
        }
        return numbers;
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture means a new directory and database, so writes of one test or data row
        // can't reach the next.
        f = std::make_unique<BackendFixture>();
        // A failed check here makes Qt Test skip the test function, so no test runs without its
        // directory.
        QVERIFY(f->dir.isValid());
        // The hash outlives the fixture. Without this, ids from the previous database would stay
        // beside the new ones.
        bills.clear();
        seed();
    }
    // Drops the backend and its directory after each run, also when the test has failed half-way.
    void cleanup() { f.reset(); }

    // Each row holds a filter as plain data: the operator as an int, and the value as JSON text so
    // that number, text, boolean, null and list keep their kinds. Expected numbers may stand in
    // any order, since filters() sorts both sides.
    void filters_data()
    {
        QTest::addColumn<QString>("columnName");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("negated");
        QTest::addColumn<QStringList>("expected");
        const int eq = int(FilterOp::Eq), neq = int(FilterOp::Neq), gt = int(FilterOp::Gt),
                  gte = int(FilterOp::Gte), lt = int(FilterOp::Lt), lte = int(FilterOp::Lte),
                  like = int(FilterOp::Like), ilike = int(FilterOp::ILike), in = int(FilterOp::In),
                  is = int(FilterOp::Is);
        QTest::newRow("eq number") << "total_amount" << eq << "100" << false << QStringList { "INV-1" };
        // The value arrives as text but the column is numeric, so it must be compared as the
        // number 250.5.
        QTest::newRow("eq number sent as text")
            << "total_amount" << eq << "\"250.5\"" << false << QStringList { "INV-2" };
        // INV-3 has no total, and in SQL a comparison with null is not true. It is therefore
        // missing even from "not equal to 100".
        QTest::newRow("neq skips nulls")
            << "total_amount" << neq << "100" << false << QStringList { "INV-2", "INV-4", "INV-6", "inv_5%" };
        // INV-4 has exactly 75, so it is left out here and comes in with gte in the next row.
        QTest::newRow("gt") << "total_amount" << gt << "75" << false << QStringList { "INV-1", "INV-2" };
        QTest::newRow("gte") << "total_amount" << gte << "75" << false
                             << QStringList { "INV-1", "INV-2", "INV-4" };
        // INV-6 has exactly 60, so it marks the difference between lt and lte. INV-3, with a null
        // total, is in neither.
        QTest::newRow("lt") << "total_amount" << lt << "60" << false << QStringList { "inv_5%" };
        QTest::newRow("lte") << "total_amount" << lte << "60" << false << QStringList { "INV-6", "inv_5%" };
        QTest::newRow("like is case-sensitive")
            << "bill_number" << like << "\"INV-%\"" << false
            << QStringList { "INV-1", "INV-2", "INV-3", "INV-4", "INV-6" };
        // The hyphen is an ordinary character, so inv_5% stays out although its case fits.
        QTest::newRow("ilike folds case") << "bill_number" << ilike << "\"inv-%\"" << false
                                          << QStringList { "INV-1", "INV-2", "INV-3", "INV-4", "INV-6" };
        // The underscore matches any one character: the hyphen of INV-1 as well as the underscore
        // of inv_5%. That brings in all six bills.
        QTest::newRow("ilike underscore is a wildcard")
            << "bill_number" << ilike << "\"inv_%\"" << false
            << QStringList { "INV-1", "INV-2", "INV-3", "INV-4", "INV-6", "inv_5%" };
        // The pattern has its own backslashes before the wildcards, and it is placed inside a JSON
        // text here. They are doubled so that parseValue() hands the original pattern back. With
        // the underscore and percent taken literally, one bill is left of the six found above.
        QTest::newRow("ilike escaped pattern")
            << "bill_number" << ilike << QString("\"%1\"").arg(containsPattern("_5%").replace("\\", "\\\\"))
            << false << QStringList { "inv_5%" };
        // A listed value that no row has simply finds nothing; it doesn't fail the query.
        QTest::newRow("in") << "bill_number" << in << "[\"INV-1\", \"INV-3\", \"nope\"]" << false
                            << QStringList { "INV-1", "INV-3" };
        // An empty list matches no row. It must neither be dropped as a missing filter nor end in
        // a syntax error.
        QTest::newRow("in empty") << "bill_number" << in << "[]" << false << QStringList {};
        // Quotes, a backslash, a line break, a control character and Devanagari text share the
        // list with two real numbers. If one of them were escaped wrongly, the list would break
        // and the two real ones would be lost as well.
        QTest::newRow("in texts to escape")
            << "bill_number" << in
            << "[\"say \\\"hi\\\" \\\\ back\", \"line\\nbreak\\u0001\", \"बिल\", \"INV-1\", \"inv_5%\"]"
            << false << QStringList { "INV-1", "inv_5%" };
        // Puts a fraction, a very large number and a negative one in one list. The fraction still
        // has to equal the stored 250.5.
        QTest::newRow("in fractions")
            << "total_amount" << in << "[250.5, 1e21, -0.25]" << false << QStringList { "INV-2" };
        // Asks for the null itself, which eq can't find in SQL. INV-3 is the only bill written
        // without a date.
        QTest::newRow("is null") << "bill_date" << is << "null" << false << QStringList { "INV-3" };
        QTest::newRow("not is null") << "bill_date" << is << "null" << true
                                     << QStringList { "INV-1", "INV-2", "INV-4", "INV-6", "inv_5%" };
        QTest::newRow("is true") << "is_paid" << is << "true" << false << QStringList { "INV-1" };
        // Five bills were written without is_paid and are still found, so the column defaults to
        // false and not to null.
        QTest::newRow("is false") << "is_paid" << is << "false" << false
                                  << QStringList { "INV-2", "INV-3", "INV-4", "INV-6", "inv_5%" };
        // The text "true" has to be read as a boolean, because the column is one.
        QTest::newRow("eq boolean as text")
            << "is_paid" << eq << "\"true\"" << false << QStringList { "INV-1" };
        QTest::newRow("not eq") << "bill_number" << eq << "\"INV-1\"" << true
                                << QStringList { "INV-2", "INV-3", "INV-4", "INV-6", "inv_5%" };
        // INV-3 is missing again: its null total is neither in the list nor provably outside it.
        // Of the other five, 0, 60 and 75 are excluded, which leaves 100 and 250.5.
        QTest::newRow("not in") << "total_amount" << in << "[0, 60, 75]" << true
                                << QStringList { "INV-1", "INV-2" };

        // Timestamps: a date-only bound is that day's midnight, so it leaves the rest of the day out.
        QTest::newRow("ts lte date-only end")
            << "bill_date" << lte << "\"2026-03-31\"" << false << QStringList { "INV-4", "inv_5%" };
        // With the time given, the bound takes in INV-1 at 23:59:59.000 and INV-6 at 13:00 UTC,
        // both of which the date-only bound above leaves out.
        QTest::newRow("ts lte end of day") << "bill_date" << lte << "\"2026-03-31T23:59:59.999\"" << false
                                           << QStringList { "INV-1", "INV-4", "INV-6", "inv_5%" };
        QTest::newRow("ts gte start of day")
            << "bill_date" << gte << "\"2026-04-01\"" << false << QStringList { "INV-2" };
        // INV-1 lies exactly on the bound, so a strict comparison excludes it.
        QTest::newRow("ts gt last second")
            << "bill_date" << gt << "\"2026-03-31T23:59:59.000\"" << false << QStringList { "INV-2" };
        // INV-2 lies exactly on this midnight and is left out. This is the half-open way to take
        // everything up to the end of March.
        QTest::newRow("ts lt midnight") << "bill_date" << lt << "\"2026-04-01T00:00:00.000\"" << false
                                        << QStringList { "INV-1", "INV-4", "INV-6", "inv_5%" };
        // The stored value has milliseconds and the bound has none. They are the same instant and
        // must be equal, which a comparison of the raw texts would miss.
        QTest::newRow("ts eq without millis")
            << "bill_date" << eq << "\"2026-04-01T00:00:00\"" << false << QStringList { "INV-2" };
        // INV-6 is kept with a trailing Z, as timestampsAreStoredNormalised() shows, and this
        // bound has none. Both mean 13:00, so the zone mark must not decide the comparison.
        QTest::newRow("ts eq a zoned value without zone")
            << "bill_date" << eq << "\"2026-03-31T13:00:00.000\"" << false << QStringList { "INV-6" };
        // Includes the bill that lies on the bound. Were the Z compared as text, INV-6 would count
        // as later than the bound and drop out.
        QTest::newRow("ts lte a zoned value") << "bill_date" << lte << "\"2026-03-31T13:00:00.000\"" << false
                                              << QStringList { "INV-4", "INV-6", "inv_5%" };
        // The bound is 13:00 UTC once its offset is applied, so INV-6 still belongs to the result.
        // Read as a plain 18:30, it would exclude that bill.
        QTest::newRow("ts gte a zoned bound") << "bill_date" << gte << "\"2026-03-31T18:30:00+05:30\""
                                              << false << QStringList { "INV-1", "INV-2", "INV-6" };
        // The Z on the bound changes nothing: INV-6 is at the same instant, so gt leaves it out.
        QTest::newRow("ts gt a zoned value") << "bill_date" << gt << "\"2026-03-31T13:00:00.000Z\"" << false
                                             << QStringList { "INV-1", "INV-2" };
    }

    // Runs one row of the table through the public query methods. The calls change the query in
    // place, which is why their results can be ignored.
    void filters()
    {
        QFETCH(QString, columnName);
        QFETCH(int, op);
        QFETCH(QString, json);
        QFETCH(bool, negated);
        QFETCH(QStringList, expected);
        Query query = f->backend->from("sale_bills").select("bill_number");
        const QJsonValue value = parseValue(json);
        // A negated filter goes through notFilter(), which takes the operator as an argument. The
        // plain ones go through the method named after the operator, so each of those methods is
        // exercised too.
        if (negated) {
            query.notFilter(columnName, FilterOp(op), value);
        } else {
            switch (FilterOp(op)) {
            case FilterOp::Eq:
                query.eq(columnName, value);
                break;
            case FilterOp::Neq:
                query.neq(columnName, value);
                break;
            case FilterOp::Gt:
                query.gt(columnName, value);
                break;
            case FilterOp::Gte:
                query.gte(columnName, value);
                break;
            case FilterOp::Lt:
                query.lt(columnName, value);
                break;
            case FilterOp::Lte:
                query.lte(columnName, value);
                break;
            case FilterOp::Like:
                // like and ilike take the pattern as text and in takes an array, so the parsed
                // JSON value is converted first.
                query.like(columnName, value.toString());
                break;
            case FilterOp::ILike:
                query.ilike(columnName, value.toString());
                break;
            case FilterOp::In:
                query.in(columnName, value.toArray());
                break;
            case FilterOp::Is:
                query.is(columnName, value);
                break;
            // This operator needs a query over another table, which a JSON value can't express. It
            // has tests of its own further down.
            case FilterOp::InIdsOf:
                QFAIL("names rows, not a value");
            }
        }
        // No order was asked for, so both sides are sorted before they are compared.
        QCOMPARE(sorted(column(f->rows(query), "bill_number")), sorted(expected));
    }

    // The bill_date of purchase_bills is a date, while that of sale_bills is a timestamp. A time
    // in the bound must therefore not matter, and the three rows expect the same lists for three
    // ways to write 31 March.
    void dateColumnComparesByDate_data()
    {
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QStringList>("onOrBefore");
        QTest::addColumn<QStringList>("onOrAfter");
        QTest::newRow("date") << "2026-03-31" << QStringList { "P-30", "P-31" }
                              << QStringList { "P-31", "P-01" };
        // With the time of day counted, "on or after" would lose P-31. As a date, the bound still
        // equals it.
        QTest::newRow("end of day timestamp")
            << "2026-03-31T23:59:59" << QStringList { "P-30", "P-31" } << QStringList { "P-31", "P-01" };
        QTest::newRow("midnight with millis")
            << "2026-03-31T00:00:00.000" << QStringList { "P-30", "P-31" } << QStringList { "P-31", "P-01" };
    }

    void dateColumnComparesByDate()
    {
        QFETCH(QString, bound);
        QFETCH(QStringList, onOrBefore);
        QFETCH(QStringList, onOrAfter);
        // P-30 is written with a time late in the evening and P-01 with midnight, to show that a
        // time is cut off on writing as well.
        const QList<QPair<QString, QString>> purchases = { { "P-30", "2026-03-30T22:00:00.000" },
            { "P-31", "2026-03-31" }, { "P-01", "2026-04-01T00:00:00.000" } };
        for (const auto &[number, date] : purchases) {
            f->insert("purchase_bills",
                { { "company_id", companyA }, { "bill_number", number }, { "bill_date", date } });
        }
        // The base is const and is copied for each query below, so the filter of one comparison
        // doesn't stay behind for the next.
        const Query base = f->backend->from("purchase_bills").select("bill_number, bill_date");
        QCOMPARE(
            sorted(column(f->rows(Query(base).lte("bill_date", bound)), "bill_number")), sorted(onOrBefore));
        QCOMPARE(
            sorted(column(f->rows(Query(base).gte("bill_date", bound)), "bill_number")), sorted(onOrAfter));
        // Equality holds for each form of the bound, even the one with 23:59:59.
        QCOMPARE(column(f->rows(Query(base).eq("bill_date", bound)), "bill_number"), QStringList { "P-31" });
        // The date alone is stored and returned.
        QCOMPARE(f->one(Query(base).eq("bill_number", "P-30")).value("bill_date").toString(),
            QString("2026-03-30"));
    }

    // Values come back in one fixed form however they were sent, so a reader can rely on the
    // milliseconds being there.
    void timestampsAreStoredNormalised()
    {
        const Record row = f->one(
            f->backend->from("sale_bills").select("bill_date, created_at").eq("bill_number", "inv_5%"));
        // This bill was sent without milliseconds. They are filled in as .000, and since no zone
        // was sent none is added.
        QCOMPARE(row.value("bill_date").toString(), QString("2026-03-01T00:00:00.000"));
        // Sent as 18:30 with an offset of +05:30, stored as 13:00 in UTC with a Z to say so.
        QCOMPARE(f->one(f->backend->from("sale_bills").select("bill_date").eq("bill_number", "INV-6"))
                     .value("bill_date")
                     .toString(),
            QString("2026-03-31T13:00:00.000Z"));
        // The test never sends created_at, so the backend makes it, in UTC and with three digits
        // of milliseconds.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$")
                    .match(row.value("created_at").toString())
                    .hasMatch());
    }

    // The place of the nulls is an optional flag in order(). The int column stands in for it, with
    // -1 for leaving the flag out.
    void ordering_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("nulls"); // -1 default, 0 last, 1 first
        QTest::addColumn<QStringList>("expected");
        // The dated bills from earliest to latest: 1 March, 15 March, 31 March at 13:00 UTC, 31
        // March at 23:59:59 and 1 April. INV-6 stands before INV-1 only if its zone was applied or
        // its time read as 18:30.
        const QStringList dated { "inv_5%", "INV-4", "INV-6", "INV-1", "INV-2" };
        QStringList reversed(dated.crbegin(), dated.crend());
        // By default a null sorts as if it were larger than any value: last going up, first going
        // down. The two rows after these turn that round with the flag.
        QTest::newRow("asc: nulls last") << true << -1 << (QStringList(dated) << "INV-3");
        QTest::newRow("desc: nulls first") << false << -1 << (QStringList { "INV-3" } + reversed);
        QTest::newRow("asc nulls first") << true << 1 << (QStringList { "INV-3" } + dated);
        QTest::newRow("desc nulls last") << false << 0 << (QStringList(reversed) << "INV-3");
    }

    void ordering()
    {
        QFETCH(bool, ascending);
        QFETCH(int, nulls);
        QFETCH(QStringList, expected);
        // Turns -1 into an absent flag, so the backend's own default is tested and not a value
        // that happens to equal it.
        const std::optional<bool> nullsFirst = nulls < 0 ? std::nullopt : std::optional<bool>(nulls == 1);
        // The result isn't sorted here, because its order is the thing under test.
        QCOMPARE(column(f->rows(f->backend->from("sale_bills")
                                    .select("bill_number")
                                    .order("bill_date", ascending, nullsFirst)),
                     "bill_number"),
            expected);
    }

    // Rows with equal sort keys still need a fixed order, or lists would shuffle between reads and
    // pages could repeat or skip rows.
    void equalKeysKeepWriteOrder()
    {
        // The same stamp is sent for all three items, so created_at can't tell them apart.
        const QString stamp = "2026-01-01T00:00:00.000Z";
        for (const QString name : { "first", "second", "third" })
            f->insert("items", { { "company_id", companyB }, { "name", name }, { "created_at", stamp } });
        const Query base = f->backend->from("items").select("name").eq("company_id", companyB);
        // The tie follows the direction of the key: going down, the row written last comes first;
        // going up, the one written first does.
        QCOMPARE(column(f->rows(Query(base).order("created_at", false)), "name"),
            (QStringList { "third", "second", "first" }));
        QCOMPARE(column(f->rows(Query(base).order("created_at", true)), "name"),
            (QStringList { "first", "second", "third" }));
    }

    void limitKeepsTheFirstRows()
    {
        // The last argument puts nulls last. With the default for descending order, INV-3 and its
        // null total would take one of the two places. The limit applies after sorting, leaving
        // 250.5 and 100.
        QCOMPARE(column(f->rows(f->backend->from("sale_bills")
                                    .select("bill_number")
                                    .order("total_amount", false, false)
                                    .limit(2)),
                     "bill_number"),
            (QStringList { "INV-2", "INV-1" }));
    }

    // firstPer() keeps one row for each value of its column, and the order set before it decides
    // which. The values have to be listed with in() on the same column.
    void firstPerPicksOneRowPerKey()
    {
        // Ravi has three bills, the quoted party one, and the last id belongs to no party.
        const QJsonArray parties { ravi, quoted, otherParty, QStringLiteral("no-such-party") };
        // Takes only the direction, so the same query picks either the largest or the smallest
        // total per party.
        const auto firsts = [&](bool ascending) {
            return f->rows(f->backend->from("sale_bills")
                               .select("bill_number, party_id")
                               .in("party_id", parties)
                               .eq("company_id", companyA)
                               .order("total_amount", ascending, false)
                               .firstPer("party_id")
                               .order("bill_number"));
        };
        // Ravi's largest and smallest bill; the other company's party and a
        // party without bills give nothing.
        QCOMPARE(column(firsts(false), "bill_number"), (QStringList { "INV-1", "INV-3" }));
        // Ravi's totals are 100, 0 and 60, so going up picks inv_5% with 0. It stands before
        // INV-3, whose null total comes last, so the total still leads the order of the result.
        QCOMPARE(column(firsts(true), "bill_number"), (QStringList { "inv_5%", "INV-3" }));
        // An aggregate over them counts one row per key (and locks none).
        const Records counted = f->rows(f->backend->from("sale_bills")
                                            .select("party_id, count()")
                                            .in("party_id", parties)
                                            .firstPer("party_id"));
        // Without the company filter the other company's party counts too, which makes three keys.
        // INV-2 has no party and the unknown id has no bill, so neither adds a group.
        QCOMPARE(counted.size(), 3);
        // Ravi has three bills, so a count of 1 shows that the picking is done before the
        // counting.
        for (const Record &row : counted)
            QCOMPARE(row.value("count").toInteger(), 1);
        // No keys means no rows, and not an error.
        QVERIFY(f->rows(f->backend->from("sale_bills")
                            .select("id")
                            .in("party_id", QJsonArray())
                            .firstPer("party_id"))
                    .isEmpty());
        // Here the party is fixed with eq() and no list is given, so firstPer() has no keys to go
        // through and the query is refused with the syntax error code.
        QCOMPARE(
            f->failure(f->backend->from("sale_bills").select("id").eq("party_id", ravi).firstPer("party_id"))
                .code(),
            QString("42601"));
    }

    // In-lists travel as one JSON array: every text comes back as stored,
    // whatever it holds, and each finds only its own row.
    void inListsFindTextsAsStored()
    {
        // A company of its own keeps the seeded parties out of the results.
        const QString company = f->insert(QStringLiteral("companies"), { { "name", "Lists" } });
        // Each name is awkward in its own way: quotes and a final backslash, control characters,
        // text that only looks like an escape, a character outside the basic plane, and text that
        // is itself a JSON array.
        const QStringList names { QStringLiteral("say \"hi\" \\ back\\"),
            QStringLiteral("tab\there\nand\u0001"), QStringLiteral("\\u0041 not an escape"),
            QString::fromUtf8("बिल \xF0\x9F\x98\x80"), QStringLiteral("[\"a\", 1]") };
        for (const QString &name : names)
            f->insert(QStringLiteral("parties"), { { "company_id", company }, { "party_name", name } });
        // Returns the stored names a list finds, so the texts are checked on the way in and on the
        // way out.
        const auto found = [&](const QStringList &wanted) {
            return sorted(column(f->rows(f->backend->from("parties")
                                             .select("party_name")
                                             .eq("company_id", company)
                                             .in("party_name", QJsonArray::fromStringList(wanted))),
                "party_name"));
        };
        QCOMPARE(found(names), sorted(names));
        // One at a time as well, because a search for all names together would still pass if two
        // of them found each other's rows.
        for (const QString &name : names)
            QCOMPARE(found({ name }), QStringList { name });
        // Near misses. Decoding the backslash text once too often would turn it into "A not an
        // escape", and a match on the beginning would find the first name from its opening words.
        QCOMPARE(found({ QStringLiteral("A not an escape"), QStringLiteral("say \"hi\"") }), QStringList {});
    }

    void rangeReadsOneWindowOfTheOrder()
    {
        // Pages of two read one after another give the whole ordered list.
        const Query base = f->backend->from("sale_bills").select("bill_number").eq("company_id", companyA);
        // Company A has five bills. The unpaged list is the measure for the pages below.
        const QStringList whole = column(f->rows(Query(base).order("bill_number")), "bill_number");
        QStringList paged;
        // Both ends of a range are included, so from and from + 1 make a page of two. The four
        // pages hold 2, 2, 1 and 0 rows, and the last shows that reading past the end adds
        // nothing.
        for (int from = 0; from < 8; from += 2)
            paged += column(f->rows(Query(base).order("bill_number").range(from, from + 1)), "bill_number");
        QCOMPARE(paged, whole);
        // The arguments look alike but differ in meaning: range() takes the first and last
        // position, mid() a position and a length. Both give the second and third rows.
        QCOMPARE(
            column(f->rows(Query(base).order("bill_number").range(1, 2)), "bill_number"), whole.mid(1, 2));
        // A window that begins past the end is empty and not an error.
        QVERIFY(f->rows(Query(base).order("bill_number").range(40, 49)).isEmpty());
        // A count ignores the window.
        QCOMPARE(sorvik::test::await(Query(base).range(0, 0).count()), qint64(whole.size()));
    }

    void anyOfMatchesEitherFilter_data()
    {
        QTest::addColumn<QList<Filter>>("alternatives");
        QTest::addColumn<QStringList>("numbers");
        // A filter is given as column, operator and value, with the fourth member saying whether
        // it is negated.
        const Filter inv1 { "bill_number", FilterOp::Eq, "INV-1", false, {} };
        // Among company A's bills only INV-2, with 250.5, is above 200.
        const Filter bigger { "total_amount", FilterOp::Gt, 200, false, {} };
        QTest::newRow("either of two") << QList<Filter> { inv1, bigger } << QStringList { "INV-1", "INV-2" };
        // INV-1 also has the total of 100, so it meets both conditions. It must come once, which
        // two separate reads joined together would not give.
        QTest::newRow("a row matching both once")
            << QList<Filter> { inv1, { "total_amount", FilterOp::Eq, 100, false, {} } }
            << QStringList { "INV-1" };
        // The list finds nothing, so the row shows that one alternative is enough and that both
        // keep their own values.
        QTest::newRow("ilike or in") << QList<Filter> {
            { "bill_number", FilterOp::ILike, containsPattern("_5%"), false, {} },
            { "party_id", FilterOp::In, QJsonArray { "no-such-party" }, false, {} }
        } << QStringList { "inv_5%" };
        // The negation must cover its own alternative and not the whole group: INV-1 comes from
        // the first one, inv_5% from not being like INV-%.
        QTest::newRow("a negated one")
            << QList<Filter> { inv1, { "bill_number", FilterOp::Like, "INV-%", true, {} } }
            << QStringList { "INV-1", "inv_5%" };
    }

    void anyOfMatchesEitherFilter()
    {
        QFETCH(QList<Filter>, alternatives);
        QFETCH(QStringList, numbers);
        // Beside a plain filter, which still holds for every row.
        const Records rows = f->rows(f->backend->from("sale_bills")
                                         .select("bill_number")
                                         .eq("company_id", companyA)
                                         .anyOf(alternatives));
        QCOMPARE(sorted(column(rows, "bill_number")), sorted(numbers));
        // The count is built from the same filters by another path, so it's checked against the
        // same expected rows.
        const qint64 counted = sorvik::test::await(f->backend->from("sale_bills")
                                                       .select("*")
                                                       .eq("company_id", companyA)
                                                       .anyOf(alternatives)
                                                       .count());
        QCOMPARE(counted, qint64(numbers.size()));
    }

    void anyOfRefusesAnUnknownColumn()
    {
        // Column names inside the alternatives are checked as those of plain filters are, with the
        // same code for an undefined column.
        QCOMPARE(sorvik::test::failureCode(f->backend->from("sale_bills")
                                               .select("id")
                                               .anyOf({ { "no_such", FilterOp::Eq, 1, false, {} } })
                                               .execute()),
            QStringLiteral("42703"));
    }

    // Lines found through their bills' own filters, the bills' timestamps
    // compared as a filter on the bills compares them.
    void inIdsOfReadsThroughTheOtherTable_data()
    {
        QTest::addColumn<QString>("company"); // "A" or "B": the ids are made by init()
        QTest::addColumn<QList<Filter>>("billFilters");
        QTest::addColumn<QStringList>("lines");
        // Both INV-1 and INV-6 fall on 31 March, INV-6 through its zoned time. INV-2 lies exactly
        // on the upper bound and is out, so three lines remain.
        QTest::newRow("a company's day, a zoned bill among them")
            << "A"
            << QList<Filter> { { "bill_date", FilterOp::Gte, "2026-03-31", false, {} },
                   { "bill_date", FilterOp::Lt, "2026-04-01T00:00:00.000", false, {} } }
            << QStringList { "INV-1/a", "INV-1/b", "INV-6/a" };
        QTest::newRow("bills without a date")
            << "A" << QList<Filter> { { "bill_date", FilterOp::Is, QJsonValue(), false, {} } }
            << QStringList { "INV-3/a" };
        // No filter beyond the company, so the bills' query is used with that one condition.
        QTest::newRow("another company") << "B" << QList<Filter> {} << QStringList { "INV-4/a" };
        // The inner query finds no bill. That must give no lines, and must not be taken for a
        // missing filter.
        QTest::newRow("no bill") << "A"
                                 << QList<Filter> { { "bill_number", FilterOp::Eq, "nope", false, {} } }
                                 << QStringList {};
    }

    void inIdsOfReadsThroughTheOtherTable()
    {
        QFETCH(QString, company);
        QFETCH(QList<Filter>, billFilters);
        QFETCH(QStringList, lines);
        const QHash<QString, QString> numbers = seedLines();
        Query billsOf = f->backend->from("sale_bills").select("id");
        // The company is chosen here and not in the data, because its id doesn't exist until
        // init() has run.
        billsOf.eq("company_id", company == QLatin1String("A") ? companyA : companyB);
        // anyOf() with a single filter acts as a plain one, which makes it a way to add a
        // ready-made Filter. Each call adds a further condition, so the two date bounds both hold.
        for (const Filter &filter : billFilters)
            billsOf.anyOf({ filter });
        const Records read
            = f->rows(f->backend->from("sale_bill_items").select("id, quantity").inIdsOf("bill_id", billsOf));
        QStringList named;
        // Adds up what the rows themselves say, to compare with the sum the database makes. For
        // the first data row that is 1 + 3 + 6 = 10.
        double quantity = 0;
        for (const Record &row : read) {
            named << numbers.value(row.value("id").toString());
            quantity += row.value("quantity").toDouble();
        }
        QCOMPARE(sorted(named), sorted(lines));
        // The same lines summed, and counted, beside a plain filter.
        const Record sums = sorvik::test::await(f->backend->from("sale_bill_items")
                                                    .select("q:quantity.sum(), n:count()")
                                                    .gt("quantity", 0)
                                                    .inIdsOf("bill_id", billsOf)
                                                    .single());
        QCOMPARE(sums.value("n").toInteger(), qint64(lines.size()));
        // For no lines the sum reads as 0 whether it comes as null or as a number, which agrees
        // with the untouched total.
        QCOMPARE(sums.value("q").toDouble(), quantity);
        QCOMPARE(sorvik::test::await(
                     f->backend->from("sale_bill_items").select("*").inIdsOf("bill_id", billsOf).count()),
            qint64(lines.size()));
    }

    void inIdsOfNarrowsWrites()
    {
        const QHash<QString, QString> numbers = seedLines();
        // This query has no select(), so inIdsOf() takes the ids whether or not they are asked
        // for.
        Query billsOfB = f->backend->from("sale_bills").eq("company_id", companyB);
        sorvik::test::await(f->backend->from("sale_bill_items")
                                .update({ { "rate", 7 } })
                                .inIdsOf("bill_id", billsOfB)
                                .execute());
        // Lines are seeded with a rate of 9, so a rate of 7 marks exactly those the update
        // reached.
        const Records changed = f->rows(f->backend->from("sale_bill_items").select("id").eq("rate", 7));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(numbers.value(changed.first().value("id").toString()), QStringLiteral("INV-4/a"));
        sorvik::test::await(
            f->backend->from("sale_bill_items").remove().inIdsOf("bill_id", billsOfB).execute());
        // Six lines were made and one belongs to company B, so five must be left. A removal that
        // lost its filter would leave none.
        QCOMPARE(f->rows(f->backend->from("sale_bill_items").select("id")).size(), numbers.size() - 1);
    }

    void inIdsOfRefusesUnknownNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filterColumn");
        QTest::addColumn<QString>("code");
        QTest::newRow("table") << "no_such_table"
                               << "company_id"
                               << "42P01";
        QTest::newRow("column of the other table") << "sale_bills"
                                                   << "no_such"
                                                   << "42703";
        // The whole text is taken as one column name and is not split at the dot, so even a table
        // and column that exist are refused in this form.
        QTest::newRow("a table name as a column") << "sale_bills"
                                                  << "sale_bills.id"
                                                  << "42703";
    }

    void inIdsOfRefusesUnknownNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, filterColumn);
        QFETCH(QString, code);
        Query rows = f->backend->from(table);
        // The value is of no account, since the query is refused for its names.
        rows.eq(filterColumn, 1);
        QCOMPARE(sorvik::test::failureCode(
                     f->backend->from("sale_bill_items").select("id").inIdsOf("bill_id", rows).execute()),
            code);
    }

    void embedsManyToOne()
    {
        const Records rows = f->rows(f->backend->from("sale_bills")
                                         .select("*, parties(party_name)")
                                         .eq("company_id", companyA)
                                         .order("bill_number"));
        // Keyed by bill number, so the checks don't depend on where the mixed-case numbers sort.
        QHash<QString, QJsonValue> parties;
        for (const Record &row : rows)
            parties.insert(row.value("bill_number").toString(), row.value("parties"));
        QCOMPARE(parties.value("INV-1").toObject(), (QJsonObject { { "party_name", "Ravi Traders" } }));
        // A bill without a party gives null. The hash would also return null for a bill it lacks,
        // so the next check makes sure that INV-2 was really read.
        QVERIFY(parties.value("INV-2").isNull());
        QVERIFY(parties.contains("INV-2"));
        QCOMPARE(parties.value("INV-3").toObject().value("party_name").toString(), kOddName);
        QVERIFY(rows.first().contains("total_amount")); // "*" kept every column

        // With only an embed selected, the record must hold nothing else, so a column the backend
        // reads to join the two tables may not show up in the result.
        const Record onlyEmbed = f->one(
            f->backend->from("sale_bills").select("parties(id, party_name)").eq("bill_number", "INV-1"));
        QCOMPARE(onlyEmbed,
            (Record { { "parties", QJsonObject { { "id", ravi }, { "party_name", "Ravi Traders" } } } }));
    }

    void embedsOneToManyAndSeveral()
    {
        const QString bill = bills.value("INV-1");
        // One line has a batch and the other has none, to get both a filled and an empty embed
        // from one query.
        f->insert("sale_bill_items",
            { { "bill_id", bill }, { "item_id", item }, { "batch_id", batch }, { "quantity", 2 } });
        f->insert("sale_bill_items", { { "bill_id", bill }, { "item_id", item }, { "quantity", 3 } });
        const Records lines
            = f->rows(f->backend->from("sale_bill_items")
                          .select("*, items(name), batches(batch_no, expiry_date, mrp, sale_price)")
                          .eq("bill_id", bill));
        QCOMPARE(lines.size(), 2);
        // No order is asked for, and the checks by position expect the lines as they were written.
        QCOMPARE(lines.at(0).value("items").toObject(), (QJsonObject { { "name", "Soap" } }));
        // An embedded column without a value is present as null and not left out.
        QCOMPARE(lines.at(0).value("batches").toObject(),
            (QJsonObject { { "batch_no", "B1" }, { "expiry_date", QJsonValue::Null }, { "mrp", 10 },
                { "sale_price", 9 } }));
        QVERIFY(lines.at(1).value("batches").isNull());

        // Going from the bill to its lines, the embed is an array, where the opposite direction
        // gives one object.
        const Records withLines = f->rows(f->backend->from("sale_bills")
                                              .select("bill_number, sale_bill_items(quantity)")
                                              .in("bill_number", QJsonArray { "INV-1", "INV-2" })
                                              .order("bill_number"));
        QCOMPARE(withLines.at(0).value("sale_bill_items").toArray(),
            (QJsonArray { QJsonObject { { "quantity", 2 } }, QJsonObject { { "quantity", 3 } } }));
        // A bill without lines gets an empty array and not null, so a caller can loop over it
        // without asking first.
        QCOMPARE(withLines.at(1).value("sale_bill_items").toArray(), QJsonArray());
    }

    // single() needs exactly one row. maybeSingle() also accepts none, but two are an error for
    // both. The last column counts only where maybeSingle() succeeds.
    void singleAndMaybeSingle_data()
    {
        QTest::addColumn<QJsonArray>("numbers");
        QTest::addColumn<bool>("singleOk");
        QTest::addColumn<bool>("maybeOk");
        QTest::addColumn<bool>("maybeHasRow");
        QTest::newRow("none") << QJsonArray { "nope" } << false << true << false;
        QTest::newRow("one") << QJsonArray { "INV-1" } << true << true << true;
        QTest::newRow("two") << QJsonArray { "INV-1", "INV-2" } << false << false << false;
    }

    void singleAndMaybeSingle()
    {
        QFETCH(QJsonArray, numbers);
        QFETCH(bool, singleOk);
        QFETCH(bool, maybeOk);
        QFETCH(bool, maybeHasRow);
        const Query query = f->backend->from("sale_bills").select("bill_number").in("bill_number", numbers);
        const auto single = sorvik::test::outcomeOf(query.single());
        // A mismatch ends the test here, so the error below is read only after it's known that
        // there is no value.
        QCOMPARE(bool(single.value), singleOk);
        if (!singleOk)
            QCOMPARE(single.error->code(), QString("PGRST116"));
        const auto maybe = sorvik::test::outcomeOf(query.maybeSingle());
        QCOMPARE(bool(maybe.value), maybeOk);
        // Two levels are told apart: the outer value says that the request succeeded, the inner
        // one whether a row was found.
        if (maybeOk)
            QCOMPARE(maybe.value->has_value(), maybeHasRow);
        else
            QCOMPARE(maybe.error->code(), QString("PGRST116"));
    }

    void insertReturnsServerMadeValues()
    {
        // The first row leaves its id to the backend and the second brings its own. They come back
        // in the order they were sent.
        const Records made = f->rows(
            f->backend->from("parties")
                .insert(Records { { { "company_id", companyB }, { "party_name", "One" } },
                    { { "id", "my-own-id" }, { "company_id", companyB }, { "party_name", "Two" } } })
                .select());
        QCOMPARE(made.size(), 2);
        QCOMPARE(made.at(0).value("party_name").toString(), QString("One"));
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(made.at(0).value("id").toString())
                    .hasMatch());
        QCOMPARE(made.at(1).value("id").toString(), QString("my-own-id"));
        // balance was not sent, so the returned row must already hold the column's default and not
        // only what the caller wrote.
        QCOMPARE(made.at(0).value("balance"), QJsonValue(0));
        QVERIFY(made.at(0).value("phone").isNull()); // the column a later step added
        // Without select() a write succeeds but returns no rows.
        QVERIFY(f->rows(f->backend->from("parties").insert(
                            Record { { "company_id", companyB }, { "party_name", "Three" } }))
                    .isEmpty());
    }

    // Made ids carry the time first (version 7): rows written one after
    // another, in one insert or several, have ids in that order.
    void madeIdsSortInWriteOrder()
    {
        Records many;
        // So many rows in one insert can easily share a millisecond, and the time alone would not
        // put them in order. The ids must keep rising within it.
        for (int i = 0; i < 300; ++i)
            many << Record { { "company_id", companyB }, { "party_name", QString("P%1").arg(i) } };
        QStringList ids = column(f->rows(f->backend->from("parties").insert(many).select("id")), "id");
        // Separate inserts follow, so the rise also has to hold from one statement to the next.
        for (int i = 0; i < 20; ++i)
            ids << f->insert("parties", { { "company_id", companyB }, { "party_name", "Later" } });
        // Makes sure that no id is missing before neighbours are compared, since a shorter list
        // could pass unnoticed.
        QCOMPARE(ids.size(), 320);
        // Comparing text is enough: the ids are lower-case hex of one length, so their text order
        // is their number order.
        for (int i = 1; i < ids.size(); ++i)
            QVERIFY2(ids.at(i - 1) < ids.at(i), qPrintable(ids.at(i - 1) + " / " + ids.at(i)));
        // The 7 is the version digit of a UUID, and 8, 9, a or b at the start of the fourth group
        // marks the standard variant.
        const QRegularExpression version7(
            "^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        for (const QString &id : std::as_const(ids))
            QVERIFY2(version7.match(id).hasMatch(), qPrintable(id));
    }

    void updateAndDelete()
    {
        const Records updated = f->rows(f->backend->from("sale_bills")
                                            .update({ { "is_paid", true } })
                                            .eq("party_id", ravi)
                                            .select("bill_number, is_paid"));
        QCOMPARE(sorted(column(updated, "bill_number")), (QStringList { "INV-1", "INV-6", "inv_5%" }));
        // all_of() is true for an empty list as well, so it means something only because the check
        // above found three rows.
        QVERIFY(std::all_of(updated.begin(), updated.end(),
            [](const Record &r) { return r.value("is_paid") == QJsonValue(true); }));
        // A write that matches nothing is a success with no rows, not an error.
        QVERIFY(f->rows(f->backend->from("sale_bills")
                            .update({ { "is_paid", true } })
                            .eq("bill_number", "nope")
                            .select())
                    .isEmpty());

        // The removed row is returned with the values it had. That spares a read beforehand.
        const Records removed = f->rows(
            f->backend->from("sale_bills").remove().eq("bill_number", "INV-2").select("bill_number"));
        QCOMPARE(removed, (Records { { { "bill_number", "INV-2" } } }));
        QVERIFY(
            f->rows(f->backend->from("sale_bills").remove().eq("bill_number", "INV-2").select()).isEmpty());
        QVERIFY(f->rows(f->backend->from("sale_bills").select("id").eq("bill_number", "INV-2")).isEmpty());
    }

    // Ravi has three bills, so the update itself works and only the demand for a single row fails.
    // The write has to be undone then, or the caller would see an error for a change that stayed.
    void singleOnAWriteOfManyRowsUndoesIt()
    {
        const auto outcome = sorvik::test::outcomeOf(f->backend->from("sale_bills")
                                                         .update({ { "total_amount", 1 } })
                                                         .eq("party_id", ravi)
                                                         .select("id")
                                                         .single());
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->code(), QString("PGRST116"));
        // No seeded bill has a total of 1, so any row found here would be left over from the
        // update.
        QVERIFY(f->rows(f->backend->from("sale_bills").select("id").eq("total_amount", 1)).isEmpty());
    }

    void upsertOnAConflictColumn()
    {
        // The first call finds no settings for the company and inserts them; the second meets the
        // same company_id and updates that row.
        const Record first
            = f->one(f->backend->from("company_settings")
                         .upsert(Record { { "company_id", companyA }, { "theme", "light" } }, "company_id")
                         .select());
        const Record second
            = f->one(f->backend->from("company_settings")
                         .upsert(Record { { "company_id", companyA }, { "theme", "dark" } }, "company_id")
                         .select());
        // Same id and same creation time: the row was changed in place, not removed and written
        // again.
        QCOMPARE(second.value("id"), first.value("id"));
        QCOMPARE(second.value("created_at"), first.value("created_at"));
        QCOMPARE(second.value("theme").toString(), QString("dark"));
        QCOMPARE(f->rows(f->backend->from("company_settings").select("id")).size(), 1);
        // On the primary key, by default.
        const Record byId = f->one(f->backend->from("parties")
                                       .upsert(Record { { "id", ravi }, { "company_id", companyA },
                                           { "party_name", "Ravi & Sons" } })
                                       .select("party_name"));
        QCOMPARE(byId.value("party_name").toString(), QString("Ravi & Sons"));
        // The update leaves the row in its company, whatever company was sent.
        const Record moved = f->one(f->backend->from("parties")
                                        .upsert(Record { { "id", ravi }, { "company_id", companyB },
                                            { "party_name", "Ravi Traders" } })
                                        .select("company_id, party_name"));
        QCOMPARE(moved.value("company_id").toString(), companyA);
        QCOMPARE(moved.value("party_name").toString(), QString("Ravi Traders"));
    }

    // SQLite has no boolean or JSON type of its own, so the backend must turn stored values back
    // into the kind the column has: true and not 1, an object and not its text.
    void valueKindsRoundTrip()
    {
        const Record row = f->one(f->backend->from("sale_bills").select("*").eq("bill_number", "INV-1"));
        QCOMPARE(row.value("is_paid"), QJsonValue(true));
        QCOMPARE(row.value("meta"), QJsonValue(QJsonObject { { "a", 1 } }));
        QCOMPARE(row.value("line_count"), QJsonValue(2));
        QCOMPARE(row.value("total_amount"), QJsonValue(100));
        // An array has to survive as well as an object, and is_paid reads false though it was
        // never written.
        QCOMPARE(f->one(f->backend->from("sale_bills").select("meta, is_paid").eq("bill_number", "INV-2")),
            (Record { { "meta", QJsonArray { 1, 2 } }, { "is_paid", false } }));
        QVERIFY(f->one(f->backend->from("sale_bills").select("meta").eq("bill_number", "INV-3"))
                    .value("meta")
                    .isNull());
        const QString odd
            = f->one(f->backend->from("parties").select("party_name").eq("party_name", kOddName))
                  .value("party_name")
                  .toString();
        QCOMPARE(odd, kOddName);
        // Two parties of company A and one of company B.
        QCOMPARE(f->rows(f->backend->from("parties").select("id")).size(), 3); // the table is still there
    }

    // The first column names a query built in errorShapes(), since a query can't be made before
    // the fixture exists. Codes and messages are compared in full, because callers may tell errors
    // apart by them.
    void errorShapes_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // An unknown column in a write has a code and wording of its own; reads, filters and
        // orders report 42703 instead.
        QTest::newRow("insert unknown column")
            << "insert-column"
            << "PGRST204"
            << "Could not find the 'nope' column of 'parties' in the schema cache";
        QTest::newRow("update unknown column")
            << "update-column"
            << "PGRST204"
            << "Could not find the 'nope' column of 'parties' in the schema cache";
        QTest::newRow("select unknown column") << "select-column"
                                               << "42703"
                                               << "column parties.nope does not exist";
        QTest::newRow("embed unknown column") << "embed-column"
                                              << "42703"
                                              << "column parties.nope does not exist";
        QTest::newRow("filter unknown column") << "filter-column"
                                               << "42703"
                                               << "column parties.nope does not exist";
        QTest::newRow("order unknown column") << "order-column"
                                              << "42703"
                                              << "column parties.nope does not exist";
        // The text is taken as one column name and repeated whole in the message, so no part of it
        // ran as SQL.
        QTest::newRow("name with SQL in it") << "sql-column"
                                             << "42703"
                                             << "column parties.id\" FROM parties; -- does not exist";
        QTest::newRow("unknown table") << "table"
                                       << "42P01"
                                       << "relation \"public.nope\" does not exist";
        QTest::newRow("unknown table on write") << "table-write"
                                                << "42P01"
                                                << "relation \"public.nope\" does not exist";
        QTest::newRow("no relationship")
            << "embed-table"
            << "PGRST200"
            << "Could not find a relationship between 'parties' and 'items' in the schema cache";
        // The seeded batch refers to the item, so the item can't go. The message names both
        // tables, that of the removed row first.
        QTest::newRow("delete referenced row")
            << "fk-delete"
            << "23503"
            << "update or delete on table \"items\" violates foreign key constraint "
               "\"batches_item_id_fkey\" on table \"batches\"";
        QTest::newRow("reference to nothing")
            << "fk-insert"
            << "23503"
            << "insert or update on table \"batches\" violates foreign key constraint "
               "\"batches_item_id_fkey\"";
        QTest::newRow("duplicate unique key") << "unique"
                                              << "23505"
                                              << "duplicate key value violates unique constraint "
                                                 "\"sale_bills_company_id_bill_number_key\"";
        // Rows sent together go as one statement (parties), or one by one
        // on one kept statement where the table has triggers (batches): a
        // refused row among them is named as when sent alone either way, and
        // the rows before it go too.
        QTest::newRow("duplicate id among many")
            << "pkey-many"
            << "23505"
            << "duplicate key value violates unique constraint \"parties_pkey\"";
        QTest::newRow("reference to nothing among many")
            << "fk-insert-many"
            << "23503"
            << "insert or update on table \"batches\" violates foreign key constraint "
               "\"batches_item_id_fkey\"";
        QTest::newRow("duplicate id") << "pkey"
                                      << "23505"
                                      << "duplicate key value violates unique constraint \"parties_pkey\"";
        QTest::newRow("missing required")
            << "not-null"
            << "23502"
            << "null value in column \"party_name\" of relation \"parties\" violates not-null constraint";
        // The update asks for a row that doesn't exist and still fails, so the value is checked
        // whether or not a row matches.
        QTest::newRow("not a number") << "number"
                                      << "22P02"
                                      << "invalid input syntax for type double precision: \"abc\"";
        // Here the value is in a filter. It has to be refused, since comparing it as plain text
        // would give a wrong list without a word.
        QTest::newRow("not a date") << "date"
                                    << "22007"
                                    << "invalid input syntax for type date: \"31/03/2026\"";
        // Parties may share a name, so party_name can't decide which row an upsert would update.
        QTest::newRow("conflict column not unique")
            << "conflict"
            << "42P10"
            << "there is no unique or exclusion constraint matching the ON CONFLICT specification";
    }

    void errorShapes()
    {
        QFETCH(QString, which);
        QFETCH(QString, code);
        QFETCH(QString, message);
        auto &b = *f->backend;
        // Holds functions and not queries, so only the chosen one is built. The keys must match
        // the first column of the data above.
        const QHash<QString, std::function<Query()>> queries = {
            { "insert-column",
                [&] {
                    return b.from("parties").insert(Record { { "party_name", "X" }, { "nope", 1 } });
                } },
            { "update-column",
                [&] {
                    return b.from("parties").update({ { "nope", 1 } }).eq("id", ravi);
                } },
            { "select-column", [&] { return b.from("parties").select("id, nope"); } },
            { "embed-column", [&] { return b.from("sale_bills").select("*, parties(nope)"); } },
            { "filter-column", [&] { return b.from("parties").select().eq("nope", 1); } },
            { "order-column", [&] { return b.from("parties").select().order("nope"); } },
            { "sql-column", [&] { return b.from("parties").select("id\" FROM parties; --"); } },
            { "table", [&] { return b.from("nope").select(); } },
            { "table-write",
                [&] {
                    return b.from("nope").insert(Record { { "a", 1 } });
                } },
            { "embed-table", [&] { return b.from("parties").select("*, items(name)"); } },
            { "fk-delete", [&] { return b.from("items").remove().eq("id", item); } },
            { "fk-insert",
                [&] {
                    return b.from("batches").insert(
                        Record { { "company_id", companyA }, { "item_id", "ghost" } });
                } },
            { "unique",
                [&] {
                    return b.from("sale_bills")
                        .insert(Record { { "company_id", companyA }, { "bill_number", "INV-1" } });
                } },
            { "pkey",
                [&] {
                    return b.from("parties").insert(Record { { "id", ravi }, { "party_name", "Copy" } });
                } },
            { "pkey-many",
                [&] {
                    // The refused row stands between two good ones, so the counts at the end show
                    // that neither the row before it nor the one after it stayed.
                    return b.from("parties").insert(Records { Record { { "party_name", "New 1" } },
                        Record { { "id", ravi }, { "party_name", "Copy" } },
                        Record { { "party_name", "New 2" } } });
                } },
            { "fk-insert-many",
                [&] {
                    // The first row is valid and could have been written before the second is
                    // refused. The count of batches below shows that it was taken back.
                    return b.from("batches").insert(
                        Records { Record { { "company_id", companyA }, { "item_id", item } },
                            Record { { "company_id", companyA }, { "item_id", "ghost" } } });
                } },
            { "not-null",
                [&] {
                    return b.from("parties").insert(Record { { "company_id", companyA } });
                } },
            { "number",
                [&] {
                    return b.from("sale_bills").update({ { "total_amount", "abc" } }).eq("id", "x");
                } },
            { "date", [&] { return b.from("purchase_bills").select().lte("bill_date", "31/03/2026"); } },
            { "conflict",
                [&] {
                    return b.from("parties").upsert(Record { { "party_name", "X" } }, "party_name");
                } },
        };
        // A key missing from the hash gives an empty function, and calling that throws.
        const BackendError error = f->failure(queries.value(which)());
        QCOMPARE(error.code(), code);
        QCOMPARE(error.message(), message);
        // The details name the key and the table that still uses it, which the message alone
        // doesn't show.
        if (which == "fk-delete")
            QCOMPARE(error.details(),
                QString("Key (id)=(%1) is still referenced from table \"batches\".").arg(item));
        if (which == "pkey-many")
            QCOMPARE(error.details(), QString("Key (id)=(%1) already exists.").arg(ravi));
        // The seeded batch and no more, also after the insert whose first row was good.
        QCOMPARE(f->rows(b.from("batches").select("id")).size(), 1);
        // Nothing was written and nothing was dropped.
        QCOMPARE(f->rows(b.from("parties").select("id")).size(), 3);
        QCOMPARE(f->rows(b.from("items").select("id")).size(), 1);
    }

    // The messages come in several wordings, and the column has to be found in each of them. Where
    // two names are quoted, it must be the column and not the table.
    void rejectedColumnNames_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        QTest::newRow("write") << "Could not find the 'logo' column of 'companies' in the schema cache"
                               << "logo";
        QTest::newRow("read") << "column companies.logo does not exist"
                              << "logo";
        QTest::newRow("quoted") << "column \"upi\" of relation \"companies\" does not exist"
                                << "upi";
        QTest::newRow("single quoted") << "unknown column 'gstin'"
                                       << "gstin";
        // A quoted name that is no column: the message is about a constraint, so nothing may be
        // returned.
        QTest::newRow("none") << "duplicate key value violates unique constraint \"x_pkey\""
                              << "";
    }

    void rejectedColumnNames()
    {
        QFETCH(QString, message);
        QFETCH(QString, column);
        // The code is a filler, since the name is read from the message. A missing result becomes
        // an empty text to fit the data column.
        QCOMPARE(rejectedColumnName(BackendError(message, "X")).value_or(QString()), column);
    }

    // Three rules for removing a row others refer to: the reference is set to null, the removal is
    // refused, or the referring rows go too.
    void referencesFollowTheSchema()
    {
        // Set null: a purchase bill outlives its supplier.
        const QString supplier
            = f->insert("parties", { { "company_id", companyB }, { "party_name", "Supplier" } });
        f->insert("purchase_bills",
            { { "company_id", companyB }, { "party_id", supplier }, { "bill_number", "P-1" } });
        f->rows(f->backend->from("parties").remove().eq("id", supplier));
        // one() needs the bill to be there still, so this checks both that it stayed and that its
        // party was cleared.
        QVERIFY(f->one(f->backend->from("purchase_bills").select("party_id").eq("bill_number", "P-1"))
                    .value("party_id")
                    .isNull());

        // Cascade: a company takes its bills, lines, batches and items along,
        // even where a line refuses the removal of its item on its own.
        f->insert("sale_bill_items",
            { { "bill_id", bills.value("INV-1") }, { "item_id", item }, { "batch_id", batch } });
        // The same item is removed with its company just below. The refusal must hold for the item
        // alone and must not stop the cascade.
        QCOMPARE(f->failure(f->backend->from("items").remove().eq("id", item)).code(), QString("23503"));
        f->rows(f->backend->from("companies").remove().eq("id", companyA));
        // INV-4 belongs to company B and must not be touched.
        QCOMPARE(column(f->rows(f->backend->from("sale_bills").select("bill_number")), "bill_number"),
            QStringList { "INV-4" });
        QVERIFY(f->rows(f->backend->from("sale_bill_items").select("id")).isEmpty());
        QVERIFY(f->rows(f->backend->from("items").select("id")).isEmpty());
    }

    // JSON has no way to write these numbers, and Qt writes null in their place. Without a check,
    // a failed calculation would be stored as an empty value and nobody would notice.
    void nonFiniteNumbersAreRefused_data()
    {
        QTest::addColumn<double>("number");
        QTest::newRow("NaN") << std::nan("");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }

    void nonFiniteNumbersAreRefused()
    {
        QFETCH(double, number);
        const Query stored
            = f->backend->from("sale_bills").select("bill_number, total_amount").order("bill_number");
        // The full list of totals before the attempts, to show at the end that none of them
        // changed anything.
        const Records before = f->rows(stored);
        // Hidden two levels down, so looking at the top value of the column is not enough.
        const QJsonObject nested { { "a", QJsonArray { 1, number } } };
        // Covers insert, update and upsert, a text column given a number, a nested value, and two
        // filters. The filters are included because comparing with such a number would quietly
        // find nothing.
        const QList<std::function<Query()>> writes = {
            [&] {
                return f->backend->from("sale_bills")
                    .insert(Record {
                        { "company_id", companyA }, { "bill_number", "X" }, { "total_amount", number } });
            },
            [&] {
                return f->backend->from("sale_bills")
                    .insert(Record { { "company_id", companyA }, { "bill_number", number } });
            },
            [&] {
                return f->backend->from("sale_bills")
                    .insert(Record { { "company_id", companyA }, { "meta", nested } });
            },
            [&] {
                return f->backend->from("sale_bills")
                    .update(Record { { "total_amount", number } })
                    .eq("id", bills.value("INV-1"));
            },
            [&] {
                return f->backend->from("sale_bills")
                    .upsert(Record { { "id", bills.value("INV-2") }, { "company_id", companyA },
                        { "total_amount", number } });
            },
            [&] { return f->backend->from("sale_bills").select("id").eq("total_amount", number); },
            [&] { return f->backend->from("sale_bills").select("id").gt("total_amount", number); },
        };
        for (const auto &write : writes) {
            const BackendError error = f->failure(write());
            QCOMPARE(error.code(), QString("22P02"));
            // The wording is checked too, because the code is shared with other malformed values
            // such as "abc".
            QVERIFY2(QString::fromUtf8(error.what()).contains("NaN and infinity"), error.what());
        }
        QCOMPARE(f->rows(stored), before);
    }

    // The expected pattern has a wildcard at each end, and a backslash before each percent,
    // underscore or backslash in the text. In C++ source a backslash is doubled: the first one
    // reads %100\%%, an escaped percent and then the closing wildcard.
    void containsPatternFindsTheTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("percent") << "100%"
                                 << "%100\\%%";
        QTest::newRow("underscore") << "a_b"
                                    << "%a\\_b%";
        QTest::newRow("backslash") << "c\\d"
                                   << "%c\\\\d%";
        QTest::newRow("plain, other case") << "0 PURE"
                                           << "%0 PURE%";
    }

    void containsPatternFindsTheTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(containsPattern(text), pattern);
        // The names come in pairs, and each second one is what a missing escape would find: 1000
        // Pure for 100%, axb for a_b, and cd for c\d, where the backslash would merely escape the
        // d.
        for (const QString name : { "100% Pure", "1000 Pure", "a_b", "axb", "c\\d", "cd" })
            f->insert("parties", { { "company_id", companyB }, { "party_name", name } });
        // The text is searched in lower case, so the match also depends on ilike ignoring case.
        const Records found = f->rows(f->backend->from("parties")
                                          .select("party_name")
                                          .eq("company_id", companyB)
                                          .ilike("party_name", containsPattern(text.toLower())));
        // Exactly one name, so neither the partner in its pair nor any other name slipped in. For
        // "0 pure" that is 1000 Pure, since a percent sign stands before the space in the other.
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first().value("party_name").toString().contains(text, Qt::CaseInsensitive));
    }

    void singleOnAWriteReturnsTheRow()
    {
        // No select() is given, and yet the row comes back: asking for a single row is enough.
        const Record made = f->one(
            f->backend->from("items").insert(Record { { "company_id", companyB }, { "name", "Oil" } }));
        QCOMPARE(made.value("name").toString(), QString("Oil"));
        QVERIFY(!made.value("id").toString().isEmpty());
    }

    void opensWithTheProgramSchema()
    {
        // Declared before the backend, so it's destroyed after it and the directory isn't removed
        // while the database is open.
        QTemporaryDir dir;
        // Uses schemaSteps() where the other tests use the smaller schema of the fixture, so an
        // error in a step of the real one shows up here.
        const auto opened = sorvik::test::openTestBackend(dir.path(), schemaSteps());
        BackendClient &program = *opened;
        // The table names come from the schema itself, so a new table is covered without a change
        // here. Reading all columns of each shows that it can be queried and starts empty.
        for (const QString &table : sorvik::backend::embedded::SchemaRegistry(schemaSteps()).tableNames())
            QVERIFY2(f->rows(program.from(table).select("*")).isEmpty(), qPrintable(table));
    }

    void reopeningKeepsDataAndSchema()
    {
        if (sorvik::test::onServer())
            QSKIP("reopening a file is the embedded backend's own");
        const QString path = f->dir.path();
        // The first backend is closed before another opens the same file. The fixture stays, since
        // its directory holds that file.
        f->backend.reset();
        sorvik::backend::embedded::EmbeddedBackend again(path, sorvik::test::fixtureSchemaSteps());
        // Finds the three seeded parties again, and reads phone to show that the later column is
        // still known after reopening.
        QCOMPARE(f->rows(again.from("parties").select("id, phone")).size(), 3);

        // The file itself: write-ahead log, and every step recorded.
        sqlite3 *db = nullptr;
        // Opened directly through SQLite and read-only, so the checks can't alter the file and
        // don't rely on the backend's own account of it.
        QCOMPARE(sqlite3_open_v2(QDir(path).filePath("sorvik.db").toUtf8().constData(), &db,
                     SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        // Returns the first column of the first row as text. The text belongs to the statement, so
        // it's copied into a QString before the statement is finalized.
        auto pragma = [&](const char *sql) {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            sqlite3_step(statement);
            const QString value
                = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            // A statement left open would keep sqlite3_close() from closing the connection.
            sqlite3_finalize(statement);
            return value;
        };
        // Write-ahead logging is recorded in the file, so a fresh connection reports it too. Most
        // other journal modes are not kept that way.
        QCOMPARE(pragma("PRAGMA journal_mode"), QString("wal"));
        QCOMPARE(pragma("PRAGMA user_version"), QString("2"));
        sqlite3_close(db);
    }
};

// Gives the tests a QCoreApplication, and with it an event loop, without needing a display.
QTEST_GUILESS_MAIN(TestEmbeddedQueries)
#include "test_embedded_queries.moc"
