// Credit notes and their lines as typed records: what goes into a row comes
// back the same, through a plain object and through the embedded backend,
// and a value that is no number is refused with its column named.
#include "backend/backend_client.h"
#include "core/records/record_fields.h"
#include "core/records/sales_return.h"
#include "support/await.h"
#include "support/test_backend.h"

#include <QtTest>

#include <limits>

using namespace sorvik;
using namespace sorvik::records;
using backend::Record;

// Qt Test carries table values inside QVariant, so a type used with addColumn and QFETCH has to be
// known to the meta-type system. The macro specialises a template of Qt's, so it must stand at
// global scope, before the anonymous namespace, and with the full type name.
Q_DECLARE_METATYPE(sorvik::records::SalesReturn)
Q_DECLARE_METATYPE(sorvik::records::SalesReturnItem)

namespace {

// Takes text, not a double, so that "2.675" keeps its third decimal exactly. The parsed result is
// dereferenced at once, so the text must be a valid decimal.
Decimal returnDecimal(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

SalesReturnItem item(const char *quantity, const char *price, const char *rate, qint64 taxPaise,
    std::optional<qint64> totalPaise)
{
    SalesReturnItem line;
    line.returnId = QStringLiteral("r1");
    line.itemId = QStringLiteral("i1");
    line.batchId = QStringLiteral("b1");
    line.quantity = returnDecimal(quantity);
    line.salePrice = returnDecimal(price);
    line.taxRate = returnDecimal(rate);
    line.taxAmount = Money::fromPaise(taxPaise);
    // Without a value the total stays unset, which is not the same as zero: an unset total has to
    // go out as null and come back unset.
    if (totalPaise)
        line.totalAmount = Money::fromPaise(*totalPaise);
    return line;
}

// The amounts are taken as passed and are not checked against each other, so a case may use
// figures that do not add up. The id and the company stay unset for the tests to fill in.
SalesReturn note(qint64 totalPaise, std::optional<qint64> subPaise, qint64 taxPaise, const char *percent,
    qint64 discountPaise)
{
    SalesReturn n;
    n.returnNumber = QStringLiteral("CR-1234567");
    n.partyId = QStringLiteral("p1");
    n.returnDate = QStringLiteral("2026-12-14T00:00:00.000");
    n.totalAmount = Money::fromPaise(totalPaise);
    if (subPaise)
        n.subTotal = Money::fromPaise(*subPaise);
    n.taxAmount = Money::fromPaise(taxPaise);
    n.taxPercentage = returnDecimal(percent);
    n.discountAmount = Money::fromPaise(discountPaise);
    n.notes = QStringLiteral("damaged strip");
    return n;
}

// Inserts the row and gives back the row as the backend answers it, not the one passed in. That is
// how the callers get the id of a row they sent without one.
Record storedRow(const QString &table, const Record &row)
{
    return test::await(backend::backend().from(table).insert(row).select().single());
}

} // namespace

class TestSalesReturnRecords : public QObject
{
    Q_OBJECT
private slots:
    void itemsRoundTrip_data();
    void itemsRoundTrip();
    void notesRoundTrip_data();
    void notesRoundTrip();
    void companyGoesOutOnlyWhenSet();
    void storedRowsReadBack();
    void refusedValues_data();
    void refusedValues();
    void unsetNumbers();
};

// Each row aims at one way a figure could be damaged: a third decimal, a fraction, a sign, sheer
// size, or a null taken for zero.
void TestSalesReturnRecords::itemsRoundTrip_data()
{
    QTest::addColumn<SalesReturnItem>("original");
    QTest::newRow("three-decimal price") << item("3", "2.675", "18", 144, 803);
    // 0.125 × 99.99 is 12.49875, stored as 1250 paise, and 5% of it is 0.6249, stored as 62.
    QTest::newRow("fractional quantity") << item("0.125", "99.99", "5", 62, 1250);
    QTest::newRow("zeros") << item("0", "0", "0", 0, 0);
    // The total is 9,999,999,999,999.99 rupees. Doubles of that size lie about 0.002 apart, so a
    // single paisa can still be told from the next.
    QTest::newRow("large") << item("999999.5", "9999999.999", "28", 279999999999999, 999999999999999);
    QTest::newRow("negative total") << item("1", "-0.05", "0", 0, -5);
    QTest::newRow("no stored total") << item("2", "50", "12", 1200, std::nullopt);
    SalesReturnItem bare = item("1", "1", "0", 0, 100);
    bare.itemId.reset();
    bare.batchId.reset();
    QTest::newRow("no item, no batch") << bare;
}

void TestSalesReturnRecords::itemsRoundTrip()
{
    QFETCH(SalesReturnItem, original);
    // item() leaves the id empty, and an empty id is left out of the record, so one is set here to
    // make the id take the trip as well.
    original.id = QStringLiteral("l1");
    const Record row = original.toRecord();
    QCOMPARE(SalesReturnItem::fromRecord(row), original);
    // The two optional columns must be null exactly when the field is unset; otherwise a missing
    // batch could return as an empty id and a missing total as zero.
    QCOMPARE(row.value("batch_id").isNull(), !original.batchId.has_value());
    QCOMPARE(row.value("total_amount").isNull(), !original.totalAmount.has_value());
    // Money columns never hold more than two decimals.
    QCOMPARE(row.value("tax_amount").toDouble(), original.taxAmount.toStored());
}

void TestSalesReturnRecords::notesRoundTrip_data()
{
    QTest::addColumn<SalesReturn>("original");
    QTest::newRow("worked example") << note(41310, 40000, 3310, "5", 1000);
    QTest::newRow("zeros") << note(0, 0, 0, "0", 0);
    // That is 12,345,678,901.23 rupees: the three odd paise at the end would be the first thing
    // lost to a rounding step.
    QTest::newRow("large") << note(1234567890123, 1234567890000, 123, "12.5", 0);
    QTest::newRow("paisa discount") << note(1278486, 1218607, 60880, "0.25", 1);
    // Pairs with "zeros": a subtotal that is absent and one that is zero must stay apart.
    QTest::newRow("no stored subtotal") << note(10000, std::nullopt, 0, "0", 0);
    SalesReturn partyless = note(500, 500, 0, "0", 0);
    partyless.partyId.reset();
    // The notes become an empty text while the party becomes unset; the two kinds of nothing have
    // to come back as they were.
    partyless.notes.clear();
    QTest::newRow("no party, no notes") << partyless;
}

void TestSalesReturnRecords::notesRoundTrip()
{
    QFETCH(SalesReturn, original);
    original.id = QStringLiteral("r1");
    const Record row = original.toRecord();
    QCOMPARE(SalesReturn::fromRecord(row), original);
    QCOMPARE(row.value("sub_total").isNull(), !original.subTotal.has_value());
    QCOMPARE(row.value("total_amount").toDouble(), original.totalAmount.toStored());
}

void TestSalesReturnRecords::companyGoesOutOnlyWhenSet()
{
    // An update never clears the company, and a new note gets no made-up id.
    SalesReturn n = note(100, 100, 0, "0", 0);
    // Absent keys matter here, not null ones: a null sent in an update would overwrite the stored
    // company.
    const Record update = n.toRecord();
    QVERIFY(!update.contains("company_id"));
    QVERIFY(!update.contains("id"));
    n.companyId = QStringLiteral("c1");
    QCOMPARE(n.toRecord().value("company_id").toString(), QStringLiteral("c1"));
    QCOMPARE(SalesReturn::fromRecord(n.toRecord()), n);
    // The same holds for a line: without an id in the record, the backend is left to give one on
    // insert.
    QVERIFY(!item("1", "1", "0", 0, 100).toRecord().contains("id"));
}

// Takes each case through the embedded backend: the note is inserted and read back, then its line
// is inserted under the id the note received. All cases share one database and one company, so the
// final list can be checked against their sum.
void TestSalesReturnRecords::storedRowsReadBack()
{
    test::TestBackend db;
    const QString company = test::createTestCompany("Shop");
    const Record party = storedRow(QStringLiteral("parties"),
        Record { { "company_id", company }, { "party_name", "Rahul" }, { "party_type", "Customer" },
            { "balance", 0.0 } });

    struct Case
    {
        // A plain C string, because QVERIFY2 prints it as the message; in a loop this is the only
        // sign of which case failed.
        const char *name;
        SalesReturn note;
        SalesReturnItem line;
    };
    // The note totals are added up again at the end of the test, so a case that is added or
    // changed needs that sum changed too.
    const QList<Case> cases {
        { "three decimals", note(803, 803, 0, "0", 0), item("3", "2.675", "18", 144, 803) },
        { "fractions and large", note(1234567890123, 1234567890000, 5, "12.5", 268),
            item("1.5", "9999999.999", "28", 279999999999999, 999999999999999) },
        { "zeros", note(0, 0, 0, "0", 0), item("0", "0", "0", 0, 0) },
        { "nulls", note(100, std::nullopt, 0, "0", 0), item("1", "1", "0", 0, std::nullopt) },
    };
    int stored = 0;
    for (const Case &c : cases) {
        SalesReturn written = c.note;
        written.companyId = company;
        written.returnNumber = QStringLiteral("CR-%1").arg(++stored); // unique within the company
        // Replaces the "p1" of note(), which names no stored party.
        written.partyId = party.value("id").toString();
        const SalesReturn readNote
            = SalesReturn::fromRecord(storedRow(QStringLiteral("sales_returns"), written.toRecord()));
        QVERIFY2(!readNote.id.isEmpty(), c.name);
        // The written note had no id, so it takes the one given on insert; without this the
        // comparison could not succeed.
        written.id = readNote.id;
        QVERIFY2(readNote == written, c.name);

        SalesReturnItem line = c.line;
        line.returnId = written.id;
        // The "i1" and "b1" of item() name no rows in this database, so both links are dropped
        // before the line is stored.
        line.itemId.reset();
        line.batchId.reset();
        const SalesReturnItem readLine
            = SalesReturnItem::fromRecord(storedRow(QStringLiteral("sales_return_items"), line.toRecord()));
        line.id = readLine.id;
        QVERIFY2(readLine == line, c.name);
    }

    // Read as the screens read them, with the party and names embedded.
    const backend::Records listed = test::await(backend::backend()
                                                    .from(QStringLiteral("sales_returns"))
                                                    .select(QStringLiteral("*, parties(party_name)"))
                                                    .eq(QStringLiteral("company_id"), company)
                                                    .execute());
    // Each row now also carries an embedded parties object, which fromRecord has to tolerate.
    QCOMPARE(listed.size(), cases.size());
    Money sum;
    for (const Record &row : listed)
        sum += SalesReturn::fromRecord(row).totalAmount;
    QCOMPARE(sum, Money::fromPaise(803 + 1234567890123 + 0 + 100));
}

// Each row holds a single column. Missing columns read without complaint, so the error can come
// only from the one under test.
void TestSalesReturnRecords::refusedValues_data()
{
    QTest::addColumn<bool>("isLine");
    QTest::addColumn<Record>("row");
    QTest::addColumn<QString>("column");
    // JSON text has no NaN or infinity, but a value in memory can hold either, so the reader has
    // to refuse them itself.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("note: text total") << false << Record { { "total_amount", "abc" } } << "total_amount";
    QTest::newRow("note: NaN subtotal") << false << Record { { "sub_total", nan } } << "sub_total";
    QTest::newRow("note: infinite tax") << false << Record { { "tax_amount", -inf } } << "tax_amount";
    // A flag must not pass as the number 1 or 0.
    QTest::newRow("note: flag as GST %")
        << false << Record { { "tax_percentage", true } } << "tax_percentage";
    // This number is finite, so a test for infinity alone would let it in; a hundredfold, as
    // paise, it would overflow even a double.
    QTest::newRow("note: 1e308 discount")
        << false << Record { { "discount_amount", 1e308 } } << "discount_amount";
    QTest::newRow("line: text quantity") << true << Record { { "quantity", "two" } } << "quantity";
    QTest::newRow("line: NaN price") << true << Record { { "sale_price", nan } } << "sale_price";
    QTest::newRow("line: price beyond range") << true << Record { { "sale_price", 1e300 } } << "sale_price";
    // Empty text is refused, although null in the same kind of column reads as zero.
    QTest::newRow("line: empty text rate") << true << Record { { "tax_rate", "" } } << "tax_rate";
    QTest::newRow("line: array as tax")
        << true << Record { { "tax_amount", QJsonArray { 1 } } } << "tax_amount";
    QTest::newRow("line: infinite total") << true << Record { { "total_amount", inf } } << "total_amount";
}

void TestSalesReturnRecords::refusedValues()
{
    QFETCH(bool, isLine);
    QFETCH(Record, row);
    QFETCH(QString, column);
    try {
        if (isLine)
            SalesReturnItem::fromRecord(row);
        else
            SalesReturn::fromRecord(row);
        // Reached only when fromRecord threw nothing, so a value that is quietly accepted fails
        // the test.
        QFAIL("a value that is no number was read");
    } catch (const RecordValueError &error) {
        // The code PostgreSQL gives for text that cannot be read as the wanted type.
        QCOMPARE(error.code(), QStringLiteral("22P02"));
        // The quotes are part of the search, so the column must be named in full and not just
        // appear inside a longer word.
        QVERIFY2(error.message().contains(QLatin1Char('\'') + column + QLatin1Char('\'')),
            qPrintable(error.message()));
    }
}

// Covers both kinds of absence, an explicit null and a missing key, and then the rounding. The
// double nearest 1.005 lies just below it, so multiplying by 100 and rounding would give 100
// paise; 101 shows that the decimal figure is what gets rounded.
void TestSalesReturnRecords::unsetNumbers()
{
    // Missing figures read as zero, except the two whose absence means
    // something to their readers.
    const SalesReturn bareNote = SalesReturn::fromRecord(Record { { "tax_amount", QJsonValue() } });
    QCOMPARE(bareNote.taxAmount, Money());
    QVERIFY(!bareNote.subTotal);
    QVERIFY(!bareNote.partyId);
    const SalesReturnItem bareLine = SalesReturnItem::fromRecord(Record { { "quantity", QJsonValue() } });
    QCOMPARE(bareLine.quantity, Decimal());
    QVERIFY(!bareLine.totalAmount);
    QVERIFY(!bareLine.batchId);
    // Stored amounts read to the paisa, ties away from zero; numeric text too.
    QCOMPARE(
        SalesReturn::fromRecord(Record { { "total_amount", 1.005 } }).totalAmount, Money::fromPaise(101));
    QCOMPARE(
        SalesReturn::fromRecord(Record { { "total_amount", -2.675 } }).totalAmount, Money::fromPaise(-268));
    // Spaces around numeric text are ignored: " 413.10 " gives 41310 paise.
    QCOMPARE(SalesReturnItem::fromRecord(Record { { "total_amount", " 413.10 " } }).totalAmount,
        Money::fromPaise(41310));
    // A price is a Decimal, not Money, so its third decimal survives where an amount would become
    // 2.68.
    QCOMPARE(
        SalesReturnItem::fromRecord(Record { { "sale_price", 2.675 } }).salePrice, returnDecimal("2.675"));
}

QTEST_GUILESS_MAIN(TestSalesReturnRecords)
#include "test_sales_return_records.moc"
