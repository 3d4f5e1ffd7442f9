/*
 * Checks a lockout counter for wrong PIN entries: when it locks, for how long, and what ends or
 * carries on the count. Each test hands the limiter a time source that reads one shared
 * millisecond counter, so time moves by adding to that counter instead of waiting. Failures go in
 * as runs, and the lock is read back as whole seconds or as the user's message, both without a
 * value while nothing is locked. The lock lengths build on each other, so the order of failures,
 * clock moves and successes within a test matters.
 */
#include "core/pin/pin_attempt_limiter.h"

#include <QTest>

using namespace sorvik::pin;

class TestPinAttemptLimiter : public QObject
{
    Q_OBJECT

private:
    qint64 m_now = 1000;
    PinAttemptLimiter makeLimiter()
    {
        // The limiter gets a function, not a value, so it sees later changes to m_now; it must not
        // outlive this object.
        return PinAttemptLimiter([this] { return m_now; });
    }
    static void fail(PinAttemptLimiter &limiter, int times)
    {
        for (int i = 0; i < times; ++i)
            limiter.recordFailure();
    }

private slots:
    // Qt Test calls this before each test function, so a clock moved by one test does not reach
    // the next.
    void init() { m_now = 1000; }

    void locksAfterFiveAndDoubles()
    {
        PinAttemptLimiter limiter = makeLimiter();
        fail(limiter, 4);
        QVERIFY(!limiter.lockMessage());
        limiter.recordFailure();
        QCOMPARE(limiter.lockMessage().value_or(QString()),
            QStringLiteral("Too many attempts. Try again in 30 s."));

        // Attempts while locked neither count nor extend the lock.
        m_now += 10000;
        fail(limiter, 7);
        QCOMPARE(limiter.secondsLocked().value_or(0), 20);
        // Of the 30000 ms lock, 10000 + 19500 have passed; the 500 ms left are shown as 1 s, so
        // the remainder is rounded up.
        m_now += 19500;
        QCOMPARE(limiter.lockMessage().value_or(QString()),
            QStringLiteral("Too many attempts. Try again in 1 s."));
        m_now += 500;
        QVERIFY(!limiter.secondsLocked());

        // The next run of five doubles the delay, and the one after again.
        fail(limiter, 5);
        QCOMPARE(limiter.secondsLocked().value_or(0), 60);
        m_now += 60000;
        QVERIFY(!limiter.secondsLocked());
        fail(limiter, 5);
        QCOMPARE(limiter.secondsLocked().value_or(0), 120);
    }

    void successStartsOver()
    {
        PinAttemptLimiter limiter = makeLimiter();
        fail(limiter, 5);
        m_now += 30000;
        fail(limiter, 4);
        limiter.recordSuccess();
        fail(limiter, 4);
        QVERIFY(!limiter.secondsLocked()); // the run was broken by the success
        limiter.recordFailure();
        QCOMPARE(limiter.secondsLocked().value_or(0), 30); // and the doubling too
    }

    void stateCarriesOverAsJson()
    {
        PinAttemptLimiter first = makeLimiter();
        fail(first, 5);
        m_now += 30000;
        fail(first, 3);
        const AttemptState state = AttemptState::fromJson(first.state().toJson());
        PinAttemptLimiter second([this] { return m_now; }, state);
        QVERIFY(!second.secondsLocked());
        // Three failures were carried over, so two more complete the run of five.
        fail(second, 2);
        QCOMPARE(second.secondsLocked().value_or(0), 60); // the doubling carried over too
    }

    void clockSetBackCannotStretchTheLock()
    {
        PinAttemptLimiter limiter = makeLimiter();
        fail(limiter, 5);
        // One day back. Measured from the lock's end, the wait would be a day and 30 s; it has to
        // be capped at the lock's own 30 s.
        m_now -= 86400000;
        QCOMPARE(limiter.secondsLocked().value_or(0), 30);
    }

    void damagedStateReadsAsFresh()
    {
        const AttemptState state
            = AttemptState::fromJson(QJsonObject { { "lock_count", "x" }, { "failures_in_row", -4 } });
        PinAttemptLimiter limiter([this] { return m_now; }, state);
        QVERIFY(!limiter.secondsLocked());
        fail(limiter, 4);
        QVERIFY(!limiter.secondsLocked());
    }
};

QTEST_GUILESS_MAIN(TestPinAttemptLimiter)
#include "test_pin_attempt_limiter.moc"
