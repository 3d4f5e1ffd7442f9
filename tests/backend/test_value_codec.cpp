// How timestamps and dates are normalised before they are stored or compared.
#include "backend/embedded/value_codec.h"

#include <QtTest>

using namespace sorvik::backend::embedded;

// QTest runs timestamps and dates once per row of the _data slot with the same name. A row whose
// expected text is empty stands for input the codec must refuse.
class TestValueCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timestamps_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("local with millis") << "2026-12-14T10:00:00.000"
                                           << "2026-12-14T10:00:00.000";
        QTest::newRow("local without seconds") << "2026-12-14 10:00"
                                               << "2026-12-14T10:00:00.000";
        QTest::newRow("date only is midnight") << "2026-12-14"
                                               << "2026-12-14T00:00:00.000";
        // Digits past the millisecond are dropped, not rounded: rounding 23:59:59.999999 would
        // carry into midnight of 2026-12-15 and change the day.
        QTest::newRow("micros are cut") << "2026-12-14T23:59:59.999999"
                                        << "2026-12-14T23:59:59.999";
        QTest::newRow("utc") << "2026-12-14T10:00:00Z"
                             << "2026-12-14T10:00:00.000Z";
        QTest::newRow("utc as offset") << "2026-12-14T10:00:00+00:00"
                                       << "2026-12-14T10:00:00.000Z";
        // 00:30 less the offset of 5:30 is 19:00 on the 13th, so the date has to move with the
        // time.
        QTest::newRow("india, previous day in utc") << "2026-12-14T00:30:00+05:30"
                                                    << "2026-12-13T19:00:00.000Z";
        // The offset is written without a colon here. 22:00 plus 3:00 is 01:00 on the next day,
        // which also carries the month and the year.
        QTest::newRow("west, next day in utc") << "2026-12-31T22:00:00-0300"
                                               << "2027-01-01T01:00:00.000Z";
        QTest::newRow("stored utc stays") << "2026-12-14T10:00:00.000Z"
                                          << "2026-12-14T10:00:00.000Z";
        QTest::newRow("no such day") << "2026-02-30"
                                     << "";
        // This row and the two after it have the length and layout of a stored value, so they fail
        // if the codec accepts text by its shape without checking the fields.
        QTest::newRow("no such day, stored form") << "2026-02-30T10:00:00.000"
                                                  << "";
        QTest::newRow("no such minute, stored form") << "2026-02-03T10:60:00.000Z"
                                                     << "";
        QTest::newRow("stored form, other zone letter") << "2026-02-03T10:00:00.000X"
                                                        << "";
        QTest::newRow("no such hour") << "2026-02-03T24:00:00"
                                      << "";
        QTest::newRow("not a date") << "14/12/2026"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void timestamps()
    {
        QFETCH(QString, input);
        QFETCH(QString, stored);
        // A refusal comes back as an empty optional, which value_or turns into a null QString;
        // that compares equal to the empty expected text.
        QCOMPARE(normaliseTimestamp(input).value_or(QString()), stored);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("date") << "2026-03-31"
                              << "2026-03-31";
        QTest::newRow("end of day") << "2026-03-31T23:59:59.999"
                                    << "2026-03-31";
        // In UTC this moment is 04:00 on 1 April. The expected value is the day as written, so
        // dates must not go through the UTC conversion that timestamps get.
        QTest::newRow("zone is ignored") << "2026-03-31T23:00:00-05:00"
                                         << "2026-03-31";
        QTest::newRow("refused") << "2026-13-01"
                                 << "";
    }

    void dates()
    {
        QFETCH(QString, input);
        QFETCH(QString, stored);
        QCOMPARE(normaliseDate(input).value_or(QString()), stored);
    }

    void nowIsUtcWithMillis()
    {
        // Only the shape is checked, since the value changes with each run: three millisecond
        // digits and a closing Z, the same form the UTC rows above expect.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$")
                    .match(nowTimestamp())
                    .hasMatch());
    }
};

QTEST_GUILESS_MAIN(TestValueCodec)
#include "test_value_codec.moc"
