// Invoice headers and lines as typed records: what goes into a row comes
// back the same, through a plain object and through the embedded backend,
// and a value that is no number is refused where the row is read.
#include "backend/backend_client.h"
#include "core/error_text.h"
#include "core/records/fixed_keys.h"
#include "core/records/item.h"
#include "core/records/record_fields.h"
#include "core/records/sale_bill.h"
#include "support/await.h"
#include "support/test_backend.h"

#include <QtTest>

#include <limits>

using namespace sorvik;
using namespace sorvik::records;
using backend::Record;

Q_DECLARE_METATYPE(sorvik::records::SaleLine)
Q_DECLARE_METATYPE(sorvik::records::SaleBill)

namespace {

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Builds a line with fixed item and batch ids, which callers reset when they want none. The total
// is given in paise and not worked out from price and quantity, so each caller supplies the figure
// it wants stored.
SaleLine line(
    const char *quantity, const char *free, std::optional<Decimal> price, const char *rate, qint64 totalPaise)
{
    SaleLine l;
    l.itemId = QStringLiteral("i1");
    l.batchId = QStringLiteral("b1");
    l.quantity = dec(quantity);
    l.freeQuantity = dec(free);
    l.salePrice = price;
    l.taxRate = dec(rate);
    l.totalPrice = Money::fromPaise(totalPaise);
    return l;
}

} // namespace

// Conversion is checked first in memory, then through an insert and select, where the store adds
// ids. Other tests cover values refused or missing on read, error texts, the item code lookup and
// the prebuilt row.
class TestSaleRecords : public QObject
{
    Q_OBJECT
private slots:
    void linesRoundTrip_data();
    void linesRoundTrip();
    void billRoundTrip();
    void storedRowsReadBack();
    void refusedValues_data();
    void refusedValues();
    void unsetNumbersReadAsZero();
    void errorTextOfABackendError();
    void itemHsnTakesTheFirstStoredName_data();
    void itemHsnTakesTheFirstStoredName();
    void fixedKeysMakeTheRowInsertsMake_data();
    void fixedKeysMakeTheRowInsertsMake();
};

void TestSaleRecords::linesRoundTrip_data()
{
    QTest::addColumn<SaleLine>("original");
    // 3 x 2.675 = 8.025, which is 802.5 paise and stored as 803. The price keeps its third
    // decimal, while the total is whole paise.
    QTest::newRow("three-decimal price") << line("3", "0", dec("2.675"), "18", 803);
    QTest::newRow("fractional quantities") << line("0.125", "1.5", dec("99.99"), "5", 1250);
    QTest::newRow("zeros") << line("0", "0", dec("0"), "0", 0);
    QTest::newRow("no own price") << line("2", "0", std::nullopt, "12", 0);
    // The total is 9999999999999.99 rupees. It has 15 significant digits, as many as a double is
    // sure to keep, so it still comes back to the paisa.
    QTest::newRow("large") << line("999999.5", "0", dec("9999999.999"), "28", 999999999999999);
    SaleLine bare = line("1", "0", dec("1"), "0", 100);
    bare.itemId.reset();
    bare.batchId.reset();
    QTest::newRow("no item, no batch") << bare;
}

void TestSaleRecords::linesRoundTrip()
{
    QFETCH(SaleLine, original);
    original.saleBillId = QStringLiteral("s1");
    original.id = QStringLiteral("l1");
    const Record row = original.toRecord();
    QCOMPARE(SaleLine::fromRecord(row), original);
    // Money columns never hold more than two decimals.
    QCOMPARE(row.value("total_price").toDouble(), original.totalPrice.toStored());
    // units() counts free units with the sold ones: 0.125 + 1.5 = 1.625 in the fractional row.
    QCOMPARE(original.units(), original.quantity + original.freeQuantity);
}

void TestSaleRecords::billRoundTrip()
{
    SaleBill bill;
    bill.id = QStringLiteral("s1");
    bill.partyId = QStringLiteral("p1");
    bill.billNumber = QStringLiteral("INV-7");
    bill.billDate = QStringLiteral("2026-12-14T10:30:00.000");
    bill.totalAmount = Money::fromPaise(1278486);
    bill.taxAmount = Money::fromPaise(60880);
    bill.taxPercentage = dec("5");
    bill.discountAmount = Money::fromPaise(1);
    bill.notes = QStringLiteral("thanks");
    QCOMPARE(SaleBill::fromRecord(bill.toRecord()), bill);

    // Company and user go out only when set: an update never clears them.
    QVERIFY(!bill.toRecord().contains("company_id"));
    QVERIFY(!bill.toRecord().contains("user_id"));
    bill.companyId = QStringLiteral("c1");
    bill.userId = QStringLiteral("u1");
    QCOMPARE(SaleBill::fromRecord(bill.toRecord()), bill);
}

void TestSaleRecords::storedRowsReadBack()
{
    test::TestBackend db;
    const QString company = test::createTestCompany("Shop");
    const Record partyRow { { "company_id", company }, { "party_name", "Rahul" },
        { "party_type", "Customer" }, { "balance", 0.0 } };
    const Record party = test::await(backend::backend().from("parties").insert(partyRow).select().single());

    SaleBill bill;
    bill.companyId = company;
    bill.partyId = party.value("id").toString();
    bill.billNumber = QStringLiteral("INV-1");
    bill.billDate = QStringLiteral("2026-12-14T10:30:00.000");
    bill.totalAmount = Money::fromPaise(1234567890123);
    bill.taxAmount = Money::fromPaise(5);
    bill.taxPercentage = dec("12.5");
    bill.discountAmount = Money::fromPaise(268);
    const Record storedBill
        = test::await(backend::backend().from("sale_bills").insert(bill.toRecord()).select().single());
    SaleBill readBill = SaleBill::fromRecord(storedBill);
    QVERIFY(!readBill.id.isEmpty());
    // The store assigns the id, so it is copied over before the whole records are compared. The
    // check above comes first, as the copy would hide an empty id.
    bill.id = readBill.id;
    QCOMPARE(readBill, bill);

    SaleLine sold = line("1.5", "0.25", dec("2.675"), "18", 401);
    sold.saleBillId = bill.id;
    // This test creates no item or batch, so i1 and b1 would point at nothing.
    sold.itemId.reset();
    sold.batchId.reset();
    const Record storedLine
        = test::await(backend::backend().from("sale_bill_items").insert(sold.toRecord()).select().single());
    SaleLine readLine = SaleLine::fromRecord(storedLine);
    sold.id = readLine.id;
    QCOMPARE(readLine, sold);
}

// Each row sets one bad column and leaves the rest out. Missing columns are not refused, so the
// error can come from the named column alone.
void TestSaleRecords::refusedValues_data()
{
    QTest::addColumn<Record>("row");
    QTest::addColumn<QString>("column");
    QTest::newRow("text in a quantity") << Record { { "quantity", "abc" } } << "quantity";
    QTest::newRow("NaN as a price") << Record { { "sale_price", std::numeric_limits<double>::quiet_NaN() } }
                                    << "sale_price";
    QTest::newRow("infinite total") << Record { { "total_price", std::numeric_limits<double>::infinity() } }
                                    << "total_price";
    // Finite, so a test for NaN and infinity would let it pass, but far beyond what a 64-bit count
    // of paise can hold.
    QTest::newRow("1e308 total") << Record { { "total_price", 1e308 } } << "total_price";
    QTest::newRow("flag as free units") << Record { { "free_quantity", true } } << "free_quantity";
    // Empty text is refused, unlike null, which reads as zero or as no price.
    QTest::newRow("empty text rate") << Record { { "tax_rate", "" } } << "tax_rate";
}

void TestSaleRecords::refusedValues()
{
    QFETCH(Record, row);
    QFETCH(QString, column);
    try {
        SaleLine::fromRecord(row);
        QFAIL("a value that is no number was read");
    } catch (const RecordValueError &error) {
        QCOMPARE(error.code(), QStringLiteral("22P02"));
        // The quotes belong to the match: without them quantity would also be found inside
        // free_quantity.
        QVERIFY2(error.message().contains(QLatin1Char('\'') + column + QLatin1Char('\'')),
            qPrintable(error.message()));
    }
}

// Null gives zero for a quantity but an empty optional for the price, which keeps a line with no
// price of its own apart from one priced 0. Spaces around numeric text are ignored.
void TestSaleRecords::unsetNumbersReadAsZero()
{
    const SaleLine empty
        = SaleLine::fromRecord(Record { { "quantity", QJsonValue() }, { "sale_price", QJsonValue() } });
    QCOMPARE(empty.quantity, Decimal());
    QVERIFY(!empty.salePrice);
    // A numeric column that arrives as text reads as its number.
    QCOMPARE(
        SaleBill::fromRecord(Record { { "total_amount", " 413.10 " } }).totalAmount, Money::fromPaise(41310));
    // As a double 1.005 lies just below that value, and multiplied by 100 it gives
    // 100.49999999999999, which would round to 100. The expected 101 needs rounding on the decimal
    // digits.
    QCOMPARE(SaleBill::fromRecord(Record { { "total_amount", 1.005 } }).totalAmount, Money::fromPaise(101));
}

// For a backend error, errorText is the full toString() and errorMessage just the first text, Bad
// row. A plain exception has one text, so both return what().
void TestSaleRecords::errorTextOfABackendError()
{
    const backend::BackendError refused("Bad row", "23503", "Key is still referenced", "");
    QCOMPARE(errorText(refused), refused.toString());
    QCOMPARE(errorMessage(refused), QStringLiteral("Bad row"));
    const std::runtime_error plain("disk full");
    QCOMPARE(errorText(plain), QStringLiteral("disk full"));
    QCOMPARE(errorMessage(plain), QStringLiteral("disk full"));
}

// The lookup order is hsn_sac, hsn, hsn_code. Null counts as absent and moves on to the next name,
// but empty text is a value and ends the search.
void TestSaleRecords::itemHsnTakesTheFirstStoredName_data()
{
    QTest::addColumn<QJsonObject>("item");
    QTest::addColumn<QString>("hsn"); // "none" for nothing
    QTest::newRow("hsn_sac first") << QJsonObject { { "hsn_sac", "9983" }, { "hsn", "1111" },
        { "hsn_code", "2222" } } << "9983";
    QTest::newRow("null hsn_sac skipped")
        << QJsonObject { { "hsn_sac", QJsonValue::Null }, { "hsn", "1111" } } << "1111";
    QTest::newRow("hsn_code last") << QJsonObject { { "hsn_code", "0902" } } << "0902";
    QTest::newRow("a number reads as its text") << QJsonObject { { "hsn", 3004 } } << "3004";
    QTest::newRow("empty text is a value") << QJsonObject { { "hsn_sac", "" }, { "hsn", "1111" } } << "";
    QTest::newRow("none") << QJsonObject { { "name", "Tea" } } << "none";
}

void TestSaleRecords::itemHsnTakesTheFirstStoredName()
{
    QFETCH(QJsonObject, item);
    QFETCH(QString, hsn);
    QCOMPARE(records::itemHsn(item).value_or(QStringLiteral("none")), hsn);
}

// Rows filled from a blank hold what the same values inserted key by key
// hold, whatever the order of the keys; an undefined value leaves its key
// out without moving the others.
void TestSaleRecords::fixedKeysMakeTheRowInsertsMake_data()
{
    QTest::addColumn<QJsonArray>("values"); // for "total", "bill", "id", "qty", "note"
    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("all set") << QJsonArray { 10.5, "s1", "l1", 3, "tea" };
    QTest::newRow("nulls") << QJsonArray { QJsonValue(), "s1", QJsonValue(), 3, QJsonValue() };
    QTest::newRow("one left out") << QJsonArray { 10.5, "s1", none, 3, "tea" };
    QTest::newRow("first and last left out") << QJsonArray { none, "s1", "l1", 3, none };
    QTest::newRow("all left out") << QJsonArray { none, none, none, none, none };
}

void TestSaleRecords::fixedKeysMakeTheRowInsertsMake()
{
    QFETCH(QJsonArray, values);
    const QStringList keys { "total", "bill", "id", "qty", "note" };
    // Static, so one object serves all rows of the table. A value left in the blank by an earlier
    // row, such as tea from the first, would show up in a later one that leaves note out.
    static const FixedKeys fixed(keys);
    // A QJsonArray holds no undefined value: those come back as null here,
    // so the cases mark them apart.
    QList<QJsonValue> given;
    QJsonObject inserted;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // In the nulls row a null is meant as null and must stay in the result; in the others it
        // marks a key to leave out.
        const bool leftOut = QTest::currentDataTag() != QByteArray("nulls") && values.at(i).isNull();
        given << (leftOut ? QJsonValue(QJsonValue::Undefined) : values.at(i));
        // Inserting an undefined value into a QJsonObject removes the key, so the expected row
        // lacks it without a special case.
        inserted.insert(keys.at(i), given.last());
    }
    const QJsonObject row = fixed.row({ given.at(0), given.at(1), given.at(2), given.at(3), given.at(4) });
    QCOMPARE(row, inserted);
    // keys() is sorted: bill, id, note, qty, total. The list given to FixedKeys is not, so each
    // value has to land under its own key and not at its plain position.
    QCOMPARE(row.keys(), inserted.keys());
}

QTEST_GUILESS_MAIN(TestSaleRecords)
#include "test_sale_records.moc"
