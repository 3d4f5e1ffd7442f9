/*
 * Keeps the run of wrong PINs and the current lock in one AttemptState, which can go to JSON and
 * back between runs. secondsLocked() compares the stored end time with the clock, and
 * lockMessage() and recordFailure() both rely on its answer. No step clears a lock that has run
 * out: it just stops counting as locked, while lockCount stays and lengthens the next lock until a
 * success resets everything.
 */
#include "core/pin/pin_attempt_limiter.h"

#include <QDateTime>

#include <algorithm>

namespace sorvik::pin {

Clock systemClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

QJsonObject AttemptState::toJson() const
{
    // JSON numbers are doubles; epoch milliseconds lie far below 2^53, so the casts lose nothing.
    return QJsonObject { { QStringLiteral("failures_in_row"), failuresInRow },
        { QStringLiteral("lock_count"), lockCount },
        { QStringLiteral("locked_until_ms"), double(lockedUntilMs) },
        { QStringLiteral("lock_length_ms"), double(lockLengthMs) } };
}

AttemptState AttemptState::fromJson(const QJsonObject &json)
{
    AttemptState state;
    state.failuresInRow = std::max(0, json.value(QStringLiteral("failures_in_row")).toInt());
    // A negative count would make the shift in recordFailure() undefined, so it is held at 0 or
    // above.
    state.lockCount = std::clamp(json.value(QStringLiteral("lock_count")).toInt(), 0, 64);
    state.lockedUntilMs = qint64(json.value(QStringLiteral("locked_until_ms")).toDouble());
    state.lockLengthMs = std::max<qint64>(0, qint64(json.value(QStringLiteral("lock_length_ms")).toDouble()));
    return state;
}

PinAttemptLimiter::PinAttemptLimiter(Clock clock, AttemptState state)
    : m_clock(std::move(clock))
    , m_state(state)
{
}

std::optional<int> PinAttemptLimiter::secondsLocked() const
{
    qint64 left = m_state.lockedUntilMs - m_clock();
    if (m_state.lockCount == 0 || left <= 0)
        return std::nullopt;
    // A clock set back cannot stretch a lock beyond its own length.
    left = std::min(left, m_state.lockLengthMs);
    // A stored length of 0, as from a missing field, caps the rest to 0, and then nothing is
    // locked.
    if (left <= 0)
        return std::nullopt;
    // With 1 ms left this gives 1, not 0.
    return static_cast<int>((left + 999) / 1000);
}

std::optional<QString> PinAttemptLimiter::lockMessage() const
{
    const auto seconds = secondsLocked();
    if (!seconds)
        return std::nullopt;
    return lockMessageFor(*seconds);
}

QString lockMessageFor(int seconds)
{
    return QStringLiteral("Too many attempts. Try again in %1 s.").arg(seconds);
}

void PinAttemptLimiter::recordFailure()
{
    if (secondsLocked())
        return; // attempts refused during a lock-out do not count again
    if (++m_state.failuresInRow < kAttemptsBeforeLock)
        return;
    // 30 s, 60 s, 120 s ... capped so the shift cannot overflow.
    const int doublings = std::min(m_state.lockCount, 16);
    // The count goes up only after the shift, so the first lock is not doubled; the third finds
    // lockCount 2 and lasts 30000 << 2 = 120000 ms.
    m_state.lockLengthMs = kFirstLockMs << doublings;
    m_state.lockedUntilMs = m_clock() + m_state.lockLengthMs;
    ++m_state.lockCount;
    m_state.failuresInRow = 0;
}

void PinAttemptLimiter::recordSuccess()
{
    m_state = AttemptState();
}

} // namespace sorvik::pin
