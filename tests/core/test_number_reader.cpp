/*
 * Checks how typed text becomes a Decimal or a Money amount, or else a message that names the
 * field. A NumberField carries the rules (name, bounds, decimal places, value for an empty text),
 * and the reading that comes back tells through ok() whether it holds a value or an error. The
 * table sends many texts through one required price field; the later tests change the field's
 * rules or read money instead. A text is refused whole rather than read up to its first odd
 * character.
 */
#include "core/number_reader.h"

#include <QTest>

using namespace sorvik;

namespace {

// Sets just the name, so the table below also pins the defaults of NumberField: a value is
// required, it may not be negative, it may not pass ₹100 crore, and it has at most six decimals.
NumberField priceField()
{
    NumberField f;
    f.name = QStringLiteral("Unit Price");
    return f;
}

} // namespace

class TestNumberReader : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void emptyField();
    void fieldRange();
    void moneyField();
};

void TestNumberReader::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value"); // empty when refused
    QTest::addColumn<QString>("error");
    const QString notNumber = QStringLiteral("Unit Price must be a number");
    QTest::newRow("plain") << "85"
                           << "85"
                           << "";
    QTest::newRow("decimals") << "1.005"
                              << "1.005"
                              << "";
    QTest::newRow("spaces around") << "  2.675 "
                                   << "2.675"
                                   << "";
    QTest::newRow("western groups") << "1,500"
                                    << "1500"
                                    << "";
    // Indian grouping: three digits in the last group, two in those before it. Western groups of
    // three are accepted as well, so 1,50,000 and 1,234,567 are both read.
    QTest::newRow("indian groups") << "1,50,000"
                                   << "150000"
                                   << "";
    // The value is compared as its shortest text, so .50 comes back as .5.
    QTest::newRow("crore") << "1,00,00,000.50"
                           << "10000000.5"
                           << "";
    QTest::newRow("millions") << "1,234,567"
                              << "1234567"
                              << "";
    QTest::newRow("leading dot") << ".5"
                                 << "0.5"
                                 << "";
    QTest::newRow("letters before") << "abc85"
                                    << "" << notNumber;
    QTest::newRow("letters after") << "85abc"
                                   << "" << notNumber;
    QTest::newRow("nan") << "nan"
                         << "" << notNumber;
    QTest::newRow("NaN") << "NaN"
                         << "" << notNumber;
    QTest::newRow("inf") << "inf"
                         << "" << notNumber;
    QTest::newRow("infinity") << "-Infinity"
                              << "" << notNumber;
    // A floating-point parser would take this as a finite number; the reader accepts plain digits,
    // not an exponent.
    QTest::newRow("exponent") << "1e308"
                              << "" << notNumber;
    QTest::newRow("hex") << "0x10"
                         << "" << notNumber;
    QTest::newRow("space inside") << "1 500"
                                  << "" << notNumber;
    QTest::newRow("comma in fraction") << "1.500,5"
                                       << "" << notNumber;
    // Neither 1.5 nor 15: a comma is read as a group mark, and a last group of one digit makes the
    // text no number.
    QTest::newRow("decimal comma") << "1,5"
                                   << "" << notNumber;
    QTest::newRow("short last group") << "15,00"
                                      << "" << notNumber;
    QTest::newRow("double comma") << "1,,500"
                                  << "" << notNumber;
    QTest::newRow("leading comma") << ",500"
                                   << "" << notNumber;
    QTest::newRow("trailing comma") << "500,"
                                    << "" << notNumber;
    QTest::newRow("two dots") << "1.2.3"
                              << "" << notNumber;
    QTest::newRow("sign only") << "-"
                               << "" << notNumber;
    QTest::newRow("rupee sign") << "₹85"
                                << "" << notNumber;
    // Read by its length alone: a text far longer than any typed number.
    QTest::newRow("ten megabytes of digits")
        << QString(10 * 1024 * 1024, QLatin1Char('5')) << "" << notNumber;
    // Blanks at the ends are dropped from a short text, but they count towards the length limit:
    // these 72 characters are refused although 85 alone is fine.
    QTest::newRow("blanks around it count") << QString(70, QLatin1Char(' ')) + "85"
                                            << "" << notNumber;
    QTest::newRow("negative") << "-5"
                              << ""
                              << "Unit Price cannot be negative";
    // One more than ₹100 crore, which is 1000000000.
    QTest::newRow("beyond range") << "1000000001"
                                  << ""
                                  << "Unit Price cannot be above ₹100 crore";
    // Too large for a 64-bit integer, and still answered as out of range: it must not wrap round
    // into an accepted value or be called no number.
    QTest::newRow("beyond 64 bits") << "99999999999999999999999999"
                                    << ""
                                    << "Unit Price cannot be above ₹100 crore";
    // Seven places where six are allowed: refused, not rounded to zero.
    QTest::newRow("too many decimals") << "0.0000001"
                                       << ""
                                       << "Unit Price can have at most 6 decimals";
    QTest::newRow("empty") << ""
                           << ""
                           << "Unit Price is required";
    QTest::newRow("blank") << "   "
                           << ""
                           << "Unit Price is required";
}

void TestNumberReader::reads()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, error);
    const NumberReading r = readNumber(text, priceField());
    QCOMPARE(r.ok(), error.isEmpty());
    QCOMPARE(r.error, error);
    // A refused reading has no value to dereference, so the value column is compared for accepted
    // rows alone.
    if (r.ok())
        QCOMPARE(r.value->toText(), value);
}

void TestNumberReader::emptyField()
{
    NumberField free = priceField();
    free.name = QStringLiteral("Free Qty");
    // A default-built Decimal is zero; setting whenEmpty is what makes the field optional, and a
    // blank then reads as that value.
    free.whenEmpty = Decimal();
    const NumberReading blank = readNumber(QStringLiteral(" "), free);
    QVERIFY(blank.ok());
    QVERIFY(blank.value->isZero());
    // A default for an empty field never covers text that is not a number.
    const NumberReading junk = readNumber(QStringLiteral("x"), free);
    QVERIFY(!junk.ok());
    QCOMPARE(junk.error, QStringLiteral("Free Qty must be a number"));
}

void TestNumberReader::fieldRange()
{
    NumberField balance;
    balance.name = QStringLiteral("Opening Balance");
    balance.minimum = Decimal::fromInt(-1000);
    balance.maximum = Decimal::fromInt(1000);
    // The minimum itself is allowed, and group commas work behind a minus: -1,000 is read, -1,001
    // is refused.
    QCOMPARE(readNumber(QStringLiteral("-1,000"), balance).value, Decimal::fromInt(-1000));
    QCOMPARE(readNumber(QStringLiteral("-1,001"), balance).error,
        QStringLiteral("Opening Balance cannot be below -1000"));
    // A negative text beyond the number's storage must report the lower bound, not the upper one.
    QCOMPARE(readNumber(QStringLiteral("-99999999999999999999999"), balance).error,
        QStringLiteral("Opening Balance cannot be below -1000"));

    NumberField qty;
    qty.name = QStringLiteral("Pieces");
    // With no decimals allowed the message changes from a count of decimals to asking for a whole
    // number.
    qty.maxDecimals = 0;
    QCOMPARE(readNumber(QStringLiteral("2.5"), qty).error, QStringLiteral("Pieces must be a whole number"));
    QCOMPARE(readNumber(QStringLiteral("2"), qty).value, Decimal::fromInt(2));
}

void TestNumberReader::moneyField()
{
    NumberField amount;
    amount.name = QStringLiteral("Amount");
    // ₹1,500.05 is 150005 paise, held as an integer. The field's decimals are left at their
    // default, yet money stops at two: 1.005, fine as a price, is refused below.
    const MoneyReading typed = readMoney(QStringLiteral("1,500.05"), amount);
    QVERIFY(typed.ok());
    QCOMPARE(typed.value->paise(), 150005);
    QCOMPARE(readMoney(QStringLiteral("1.005"), amount).error,
        QStringLiteral("Amount can have at most 2 decimals"));
    QCOMPARE(readMoney(QStringLiteral("abc"), amount).error, QStringLiteral("Amount must be a number"));
}

QTEST_APPLESS_MAIN(TestNumberReader)
#include "test_number_reader.moc"
