/*
 * Checks the texts that doubles, Decimals and paise amounts take for display and storage, and the
 * way back from text to a double. Qt Test fills a table from the slot ending in _data, then runs
 * the slot of the same name once per row, so the names and types in QFETCH must match the
 * addColumn calls. One rounding rule runs through the tables: halves go away from zero, and a
 * result that rounds to zero has no minus. Doubles are rounded on their exact binary value,
 * Decimals on the decimal one, hence separate tables for the two.
 */
#include "core/number_format.h"

#include <QTest>

using namespace sorvik;

class TestNumberFormat : public QObject
{
    Q_OBJECT
private slots:
    void forms_data();
    void forms();
    void grouped_data();
    void grouped();
    void storedForms_data();
    void storedForms();
    void parse_data();
    void parse();
    void sameAmount();
    void localIsoMs();
    void decimalForms_data();
    void decimalForms();
    void wholeRupeesOfMoney_data();
    void wholeRupeesOfMoney();
};

void TestNumberFormat::forms_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("two");
    QTest::addColumn<QString>("none");
    // 0.125 is exact in binary, so it is a true tie: 0.13 shows the half going away from zero,
    // where rounding to the even digit would give 0.12.
    QTest::newRow("tie up") << 0.125 << "0.13"
                            << "0";
    QTest::newRow("half") << 2.5 << "2.50"
                          << "3";
    QTest::newRow("tiny negative") << -0.004 << "0.00"
                                   << "0";
    QTest::newRow("negative half") << -2.5 << "-2.50"
                                   << "-3";
    // The same tie below zero. At no decimals the value rounds to zero, and the minus has to go
    // with it: 0, not -0.
    QTest::newRow("negative tie") << -0.125 << "-0.13"
                                  << "0";
    QTest::newRow("large") << 1234567.5 << "1234567.50"
                           << "1234568";
    QTest::newRow("whole") << 450.0 << "450.00"
                           << "450";
    QTest::newRow("99.5") << 99.5 << "99.50"
                          << "100";
    QTest::newRow("carry") << 9.995 << "9.99"
                           << "10"; // 9.995 is 9.99499... exactly
    QTest::newRow("carry up") << 99.999 << "100.00"
                              << "100";
    QTest::newRow("zero") << 0.0 << "0.00"
                          << "0";
    // Negative zero equals 0.0 in a comparison but keeps its sign bit, which ordinary number
    // formatting prints as a minus.
    QTest::newRow("negative zero") << -0.0 << "0.00"
                                   << "0";
    QTest::newRow("negative below half") << -0.4 << "-0.40"
                                         << "0";
}

void TestNumberFormat::forms()
{
    QFETCH(double, value);
    QFETCH(QString, two);
    QFETCH(QString, none);
    QCOMPARE(fmt::fixed2(value), two);
    QCOMPARE(fmt::fixed0(value), none);
    // The rupee sign stands before the minus, so -2.5 is expected as ₹-2.50.
    QCOMPARE(fmt::rupees2(value), QStringLiteral("₹") + two);
    QCOMPARE(fmt::rupees0(value), QStringLiteral("₹") + none);
}

void TestNumberFormat::grouped_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("millions") << 1234567.5 << 2 << "1,234,567.50";
    QTest::newRow("three digits") << 450.0 << 2 << "450.00";
    QTest::newRow("four digits") << 1000.0 << 0 << "1,000";
    QTest::newRow("negative") << -1234.5 << 2 << "-1,234.50";
    // Six digits behind a minus: a grouping that counted the sign as a digit would give -,123,456.
    QTest::newRow("negative six digits") << -123456.0 << 0 << "-123,456";
    // Rounding has to come before grouping: 999.999 has three whole digits, but at two places it
    // becomes 1000.00 and then needs a comma.
    QTest::newRow("rounds into group") << 999.999 << 2 << "1,000.00";
}

void TestNumberFormat::grouped()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(fmt::grouped(value, decimals), expected);
}

void TestNumberFormat::storedForms_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("plain");
    QTest::newRow("whole") << 450.0 << "450"
                           << "450.0";
    QTest::newRow("half") << 99.5 << "99.5"
                          << "99.5";
    QTest::newRow("sum") << 0.1 + 0.2 << "0.30000000000000004"
                         << "0.30000000000000004";
    QTest::newRow("twelve") << 12.0 << "12"
                            << "12.0";
    QTest::newRow("zero") << 0.0 << "0"
                          << "0.0";
    QTest::newRow("negative") << -2.5 << "-2.5"
                              << "-2.5";
    // General number formatting may turn this into 1e+08; both forms have to write the digits out.
    QTest::newRow("no exponent") << 100000000.0 << "100000000"
                                 << "100000000.0";
}

void TestNumberFormat::storedForms()
{
    QFETCH(double, value);
    QFETCH(QString, stored);
    QFETCH(QString, plain);
    QCOMPARE(fmt::asStored(value), stored);
    QCOMPARE(fmt::plainDecimal(value), plain);
}

// The fallback passed to parseNumber is -1.0, so a row expecting -1.0 is a refused text. The row
// with -3 shows that a negative number is still read. Group commas are refused here, so 1,500
// gives the fallback.
void TestNumberFormat::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("spaces") << " 12.5 " << 12.5;
    QTest::newRow("integer") << "450" << 450.0;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("comma") << "1,500" << -1.0;
    QTest::newRow("words") << "abc" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("infinity") << "inf" << -1.0;
    QTest::newRow("trailing text") << "12kg" << -1.0;
}

void TestNumberFormat::parse()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(fmt::parseNumber(text, -1.0), expected);
}

void TestNumberFormat::sameAmount()
{
    QVERIFY(fmt::sameAmount(100.0, 100.00005));
    QVERIFY(!fmt::sameAmount(100.0, 100.0002));
    QVERIFY(fmt::sameAmount(0.1 + 0.2, 0.3));
}

void TestNumberFormat::localIsoMs()
{
    // Seven milliseconds must be padded to .007, and no zone or offset follows the time. Building
    // the value in local time keeps the expected text the same in whatever zone the test runs.
    const QDateTime local(QDate(2026, 12, 14), QTime(10, 5, 0, 7), Qt::LocalTime);
    QCOMPARE(fmt::localIsoMs(local), QStringLiteral("2026-12-14T10:05:00.007"));
    // A UTC instant is shown in local time.
    QCOMPARE(fmt::localIsoMs(local.toUTC()), QStringLiteral("2026-12-14T10:05:00.007"));
}

// The price form shows at least two decimals and at most three: 12 gives ₹12.00, 2.675 stays
// ₹2.675, and 0.000001 comes down to ₹0.000.
void TestNumberFormat::decimalForms_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("price");
    // Rounded on the decimal value: 2.675 and 18.25 are ties, not 2.67499...
    QTest::newRow("tie to two places") << "2.675" << 2 << "2.68"
                                       << "2.675"
                                       << "₹2.675";
    QTest::newRow("tie to one place") << "18.25" << 1 << "18.3"
                                      << "18.25"
                                      << "₹18.25";
    QTest::newRow("negative tie") << "-0.125" << 2 << "-0.13"
                                  << "-0.125"
                                  << "₹-0.125";
    // At two places the value rounds to zero and loses its minus. The price keeps three places,
    // where -0.004 is not zero, so the sign stays.
    QTest::newRow("rounds to zero, no sign") << "-0.004" << 2 << "0.00"
                                             << "-0.004"
                                             << "₹-0.004";
    QTest::newRow("whole") << "12" << 1 << "12.0"
                           << "12.0"
                           << "₹12.00";
    QTest::newRow("no decimals") << "2.5" << 0 << "3"
                                 << "2.5"
                                 << "₹2.50";
    QTest::newRow("all six places") << "0.000001" << 6 << "0.000001"
                                    << "0.000001"
                                    << "₹0.000";
    QTest::newRow("large") << "9999999.999" << 2 << "10000000.00"
                           << "9999999.999"
                           << "₹9999999.999";
}

void TestNumberFormat::decimalForms()
{
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(QString, fixed);
    QFETCH(QString, plain);
    QFETCH(QString, price);
    // The parse result is dereferenced unchecked, so a row's value must be a text that
    // Decimal::parse accepts.
    const Decimal d = *Decimal::parse(value);
    QCOMPARE(fmt::fixedN(d, decimals), fixed);
    QCOMPARE(fmt::plainDecimal(d), plain);
    QCOMPARE(fmt::rupeesPrice(d), price);
}

// Whole rupees round halves away from zero on the exact amount; a zero shows no sign.
void TestNumberFormat::wholeRupeesOfMoney_data()
{
    // Amounts are in paise, a hundred to the rupee: 250 is ₹2.50 and goes up to ₹3, 249 stays at
    // ₹2, and -49 comes to ₹0.
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<QString>("text");
    QTest::newRow("half up") << qint64(250) << "₹3";
    QTest::newRow("half down, negative") << qint64(-250) << "₹-3";
    QTest::newRow("below half") << qint64(249) << "₹2";
    QTest::newRow("rounds to zero, no sign") << qint64(-49) << "₹0";
}

void TestNumberFormat::wholeRupeesOfMoney()
{
    QFETCH(qint64, paise);
    QFETCH(QString, text);
    QCOMPARE(fmt::rupees0(Money::fromPaise(paise)), text);
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "test_number_format.moc"
