/*
 * Checks that amounts stay exact from stored number to printed text. Money counts whole paise,
 * Decimal counts millionths, and Exact holds products and quotients unrounded until roundToPaisa
 * rounds them once, with ties going away from zero. Doubles appear only at the edges, through
 * fromStored and toStored, and the tests follow them in both directions. Results that don't fit
 * must throw or come back empty, not wrap around.
 */
#include "core/money.h"
#include "support/money_metatype.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using namespace sorvik;

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void fromStored_data();
    void fromStored();
    void storedRoundTrip();
    void roundingTiesAwayFromZero_data();
    void roundingTiesAwayFromZero();
    void arithmeticAndOrder();
    void overflowIsRefused();
    void decimalParse_data();
    void decimalParse();
    void decimalFromStored();
    void productsAreExact();
    void storedDoublesAreTheNearestToTheText();
};

void TestMoney::fromStored_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<qint64>("paise");
    QTest::newRow("whole") << 500.0 << qint64(50000);
    QTest::newRow("two decimals") << 413.1 << qint64(41310);
    // The double nearest 1.005 lies slightly below it, so rounding its binary value would give 100
    // paise. Read as its shortest text it is a true tie and goes up to 101; 2.675 in the next row
    // behaves the same way.
    QTest::newRow("1.005 is a tie on its text") << 1.005 << qint64(101);
    QTest::newRow("2.675 is a tie on its text") << 2.675 << qint64(268);
    QTest::newRow("float drift below") << 499.99999999999994 << qint64(50000);
    QTest::newRow("float drift above") << 0.30000000000000004 << qint64(30);
    // -0.125 is exact in binary: 12.5 paise below zero, rounded away from zero to -13.
    QTest::newRow("negative tie") << -0.125 << qint64(-13);
    QTest::newRow("negative zero") << -0.0 << qint64(0);
    QTest::newRow("tiny") << 1e-300 << qint64(0);
    QTest::newRow("large") << 12345678901.23 << qint64(1234567890123);
}

void TestMoney::fromStored()
{
    QFETCH(double, stored);
    QFETCH(qint64, paise);
    QCOMPARE(Money::fromStored(stored).paise(), paise);
}

void TestMoney::storedRoundTrip()
{
    // Every amount survives its trip through a stored double.
    const qint64 samples[] = { 0, 1, -1, 5, 99, 100, 101, 41310, 123456789, -987654321, 90071992547409 };
    for (qint64 p : samples) {
        const Money m = Money::fromPaise(p);
        QCOMPARE(Money::fromStored(m.toStored()), m);
    }
    QCOMPARE(Money::fromPaise(41310).toStored(), 413.1);
    // The sign must survive although the rupee part is 0. The next check shows that the text keeps
    // both decimals, even a trailing zero.
    QCOMPARE(Money::fromPaise(-5).toPlainText(), QStringLiteral("-0.05"));
    QCOMPARE(Money::fromPaise(123450).toPlainText(), QStringLiteral("1234.50"));

    // Not numbers, or too large for a qint64 count of paise: 1e30 rupees would be 1e32 paise,
    // while the limit is about 9.2e18.
    const double bad[] = { std::nan(""), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e308, 1e30 };
    for (double d : bad)
        QVERIFY2(!Money::tryFromStored(d).has_value(), qPrintable(QString::number(d)));
    // Unlike tryFromStored, fromStored reports no failure: what can't be read becomes a zero
    // amount.
    QCOMPARE(Money::fromStored(std::nan("")), Money());
}

void TestMoney::roundingTiesAwayFromZero_data()
{
    // The fraction is in rupees and the result in paise: 1005/1000 is 1.005 rupees, or 100.5
    // paise, which rounds to 101.
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<qint64>("paise");
    QTest::newRow("exact") << qint64(41310) << qint64(100) << qint64(41310);
    QTest::newRow("half up") << qint64(1005) << qint64(1000) << qint64(101);
    QTest::newRow("half negative") << qint64(-1005) << qint64(1000) << qint64(-101);
    // 1.0049 rupees is 100.49 paise. It must go to 100 in a single step; rounding first to 100.5
    // would wrongly give 101.
    QTest::newRow("below half") << qint64(10049) << qint64(10000) << qint64(100);
    QTest::newRow("thirds") << qint64(100) << qint64(3) << qint64(3333);
    QTest::newRow("two thirds") << qint64(200) << qint64(3) << qint64(6667);
    QTest::newRow("negative thirds") << qint64(-200) << qint64(3) << qint64(-6667);
}

void TestMoney::roundingTiesAwayFromZero()
{
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(qint64, paise);
    QCOMPARE(roundToPaisa(Exact::fraction(numerator, denominator)).paise(), paise);
}

void TestMoney::arithmeticAndOrder()
{
    const Money a = Money::fromPaise(1050);
    const Money b = Money::fromRupees(3);
    QCOMPARE((a + b).paise(), 1350);
    QCOMPARE((a - b).paise(), 750);
    QCOMPARE((b - a).paise(), -750);
    QCOMPARE((-a).paise(), -1050);
    QCOMPARE((b - a).abs(), a - b);
    QVERIFY(b < a);
    QVERIFY(Money().isZero());
    QVERIFY((b - a).isNegative());
    Money sum;
    sum += a;
    sum -= b;
    QCOMPARE(sum, a - b);

    // Saving and deleting a document returns a balance exactly.
    Money balance = Money::fromRupees(500);
    const Money total = Money::fromPaise(123457);
    balance += total;
    balance -= total;
    QCOMPARE(balance, Money::fromRupees(500));
}

void TestMoney::overflowIsRefused()
{
    const Money big = Money::fromPaise(std::numeric_limits<qint64>::max());
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big + Money::fromPaise(1));
    // It takes 2 to overflow here: -max - 1 is still the smallest qint64, and one more falls
    // outside.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, -big - Money::fromPaise(2));
    const Decimal huge = Decimal::fromUnits(std::numeric_limits<qint64>::max());
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, huge + Decimal::fromInt(1));
    // The factors are each about 9.2e12, so their product is far beyond any amount of paise a
    // qint64 can hold.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, roundToPaisa(Exact(huge) * Exact(huge)));
    // A default Exact is zero, and dividing by it is a domain error rather than an overflow.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Exact(huge) / Exact());
}

void TestMoney::decimalParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("units");
    QTest::newRow("whole") << "12" << true << qint64(12000000);
    QTest::newRow("three places") << "1.005" << true << qint64(1005000);
    QTest::newRow("six places") << "0.000001" << true << qint64(1);
    QTest::newRow("leading dot") << ".5" << true << qint64(500000);
    QTest::newRow("trailing dot") << "5." << true << qint64(5000000);
    QTest::newRow("negative") << "-2.25" << true << qint64(-2250000);
    // A seventh decimal is refused, not rounded away, because a unit is one millionth.
    QTest::newRow("seven places") << "0.0000001" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("dot only") << "." << false << qint64(0);
    QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << false << qint64(0);
    QTest::newRow("spaces") << " 1" << false << qint64(0);
    QTest::newRow("comma") << "1,500" << false << qint64(0);
    // 10^13 would be 10^19 units, just past the qint64 limit of about 9.22 × 10^18.
    QTest::newRow("too large") << "10000000000000" << false << qint64(0);
}

void TestMoney::decimalParse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    const std::optional<Decimal> d = Decimal::parse(text);
    QCOMPARE(d.has_value(), ok);
    // Refused texts have no units to compare; the 0 in their rows is only a filler.
    if (ok) {
        QCOMPARE(d->units(), units);
        // The printed text must parse back to the same value, even where it differs from the
        // input, as with ".5" or "5.".
        QCOMPARE(Decimal::parse(d->toText()), d);
    }
}

void TestMoney::decimalFromStored()
{
    // The sum is 0.30000000000000004 as a double; kept to six places it is 0.3. Unlike Money's
    // plain text, this one drops trailing zeros.
    QCOMPARE(Decimal::fromStored(0.1 + 0.2).toText(), QStringLiteral("0.3"));
    QCOMPARE(Decimal::fromStored(1.005).toText(), QStringLiteral("1.005"));
    QCOMPARE(Decimal::fromStored(-2.5).toText(), QStringLiteral("-2.5"));
    QCOMPARE(Decimal::fromStored(3.0).toText(), QStringLiteral("3"));
    QCOMPARE(Decimal::fromStored(0.25).toStored(), 0.25);
    QVERIFY(!Decimal::tryFromStored(std::numeric_limits<double>::infinity()));
    QVERIFY(!Decimal::tryFromStored(1e308));
    QCOMPARE(Decimal::fromMoney(Money::fromPaise(105)).toText(), QStringLiteral("1.05"));
}

void TestMoney::productsAreExact()
{
    // qty × price is rounded once, on the exact product.
    const Decimal qty = *Decimal::parse(QStringLiteral("3"));
    const Decimal price = *Decimal::parse(QStringLiteral("0.335"));
    QCOMPARE(roundToPaisa(Exact(qty) * Exact(price)).paise(), 101); // 1.005
    const Decimal kg = *Decimal::parse(QStringLiteral("0.125"));
    const Decimal perKg = *Decimal::parse(QStringLiteral("99.999"));
    QCOMPARE(roundToPaisa(Exact(kg) * Exact(perKg)).paise(), 1250); // 12.499875
    // A share of a total: 100 split in thirds adds back with the remainder.
    const Exact third = Exact(Money::fromRupees(100)) / Exact::whole(3);
    QCOMPARE(third * Exact::whole(3), Exact(Money::fromRupees(100)));
    QVERIFY(Exact::fraction(1, 3) < Exact::fraction(1, 2));
    // Equality goes by value: neither unreduced terms nor a minus sign on both sides may matter.
    QCOMPARE(Exact::fraction(2, 4), Exact::fraction(-1, -2));
}

QTEST_APPLESS_MAIN(TestMoney)
namespace {

// Gives the expected double independently of the money classes. from_chars yields the nearest
// double to the text and ignores the locale; its error result isn't looked at, so the text must be
// a plain number.
double readText(const QString &text)
{
    const std::string digits = text.toStdString();
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

} // namespace

// A stored double is the nearest double to the amount's exact text, whatever
// the magnitude: small, around the last whole number a double holds exactly
// (2^53), and beyond it.
void TestMoney::storedDoublesAreTheNearestToTheText()
{
    // The fixed seed produces the same values on every run, so a failure can be repeated.
    QRandomGenerator random(20261216);
    constexpr qint64 kExact = qint64(1) << 53;
    QList<qint64> units { 0, 1, -1, 5, 10, 999999, 1000001, kExact - 1, kExact, kExact + 1, -kExact - 1,
        std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min() + 1 };
    for (int i = 0; i < 20000; ++i) {
        // Choosing the bit length first spreads the values over all magnitudes; plain random
        // numbers would nearly all be huge. With 1 to 62 bits the shift stays between 63 and 2, so
        // the result fits a qint64: 3 bits shift by 61 and give 0 to 7.
        const int bits = int(random.bounded(1, 63));
        const qint64 magnitude = qint64(random.generate64() >> (64 - bits));
        // Each turn adds two values: one of random size and sign, and one from 500 below 2^53 to
        // 499 above it, where whole numbers stop being exact in a double.
        units << (random.bounded(2) ? -magnitude : magnitude) << kExact - 500 + random.bounded(1000);
    }
    for (const qint64 u : std::as_const(units)) {
        const Decimal decimal = Decimal::fromUnits(u);
        // Bit for bit: QCOMPARE on doubles forgives a last-digit difference.
        QCOMPARE(
            std::bit_cast<quint64>(decimal.toStored()), std::bit_cast<quint64>(readText(decimal.toText())));
        // The same integer is now taken as paise: 5 means 0.05 here but 0.000005 as a Decimal.
        // Values beyond a hundredth of the qint64 range are left to the Decimal check.
        if (u > std::numeric_limits<qint64>::min() / 100 && u < std::numeric_limits<qint64>::max() / 100) {
            const Money money = Money::fromPaise(u);
            QCOMPARE(std::bit_cast<quint64>(money.toStored()),
                std::bit_cast<quint64>(readText(money.toPlainText())));
        }
    }
}

#include "test_money.moc"
