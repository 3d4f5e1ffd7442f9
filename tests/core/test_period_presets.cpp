/*
 * Checks how a preset name and a given day turn into a date range, and how the ends of a range
 * become ISO text. The current day is passed in and not read from the clock, so the fixed dates in
 * the table give the same result on any run. Ranges cover whole calendar periods and include both
 * end days, and a name without a range gives an empty optional.
 */
#include "core/period_presets.h"

#include <QTest>

using namespace sorvik;

class TestPeriodPresets : public QObject
{
    Q_OBJECT
private slots:
    void names();
    void ranges_data();
    void ranges();
    void noRange_data();
    void noRange();
    void bounds();
};

void TestPeriodPresets::names()
{
    QCOMPARE(periodPresetNames(),
        (QStringList { "This Month", "Last Month", "This Quarter", "This Year", "All Time" }));
}

void TestPeriodPresets::ranges_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("this month, 31 days")
        << "This Month" << QDate(2026, 12, 14) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("this month, leap february")
        << "This Month" << QDate(2028, 2, 10) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
    QTest::newRow("this month, plain february")
        << "This Month" << QDate(2027, 2, 28) << QDate(2027, 2, 1) << QDate(2027, 2, 28);
    // January steps back into December of the previous year.
    QTest::newRow("last month in january")
        << "Last Month" << QDate(2027, 1, 15) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("last month is leap february")
        << "Last Month" << QDate(2028, 3, 31) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
    QTest::newRow("quarter in may") << "This Quarter" << QDate(2026, 5, 20) << QDate(2026, 4, 1)
                                    << QDate(2026, 6, 30);
    // Quarters follow the calendar year: November falls in the one from 1 October to 31 December.
    QTest::newRow("quarter in november")
        << "This Quarter" << QDate(2026, 11, 3) << QDate(2026, 10, 1) << QDate(2026, 12, 31);
    QTest::newRow("quarter on 1 january")
        << "This Quarter" << QDate(2026, 1, 1) << QDate(2026, 1, 1) << QDate(2026, 3, 31);
    QTest::newRow("year") << "This Year" << QDate(2026, 7, 9) << QDate(2026, 1, 1) << QDate(2026, 12, 31);
}

void TestPeriodPresets::ranges()
{
    QFETCH(QString, preset);
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    const auto range = periodRange(preset, today);
    QVERIFY(range.has_value());
    QCOMPARE(range->start, start);
    QCOMPARE(range->end, end);
}

void TestPeriodPresets::noRange_data()
{
    QTest::addColumn<QString>("preset");
    QTest::newRow("all time") << "All Time";
    // A name outside the preset list gives no range, the same as All Time, so a caller cannot tell
    // the two apart by the result.
    QTest::newRow("unknown") << "Today";
    QTest::newRow("empty") << "";
}

void TestPeriodPresets::noRange()
{
    QFETCH(QString, preset);
    QVERIFY(!periodRange(preset, QDate(2026, 12, 14)).has_value());
}

void TestPeriodPresets::bounds()
{
    QCOMPARE(rangeStartIso(QDate(2026, 4, 1)), QStringLiteral("2026-04-01T00:00:00.000"));
    // The end bound is the last millisecond of the day, so a time late on 30 June still falls
    // inside.
    QCOMPARE(rangeEndIso(QDate(2026, 6, 30)), QStringLiteral("2026-06-30T23:59:59.999"));
}

QTEST_GUILESS_MAIN(TestPeriodPresets)
#include "test_period_presets.moc"
