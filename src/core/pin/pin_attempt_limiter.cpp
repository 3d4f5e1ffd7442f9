#include "core/pin/pin_attempt_limiter.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace sorvik::pin {

Clock systemClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

PinAttemptLimiter::PinAttemptLimiter(Clock clock)
    : m_clock(std::move(clock))
{
}

std::optional<int> PinAttemptLimiter::secondsLocked() const
{
    const qint64 left = m_lockedUntilMs - m_clock();
    if (m_lockCount == 0 || left <= 0)
        return std::nullopt;
    return static_cast<int>((left + 999) / 1000);
}

std::optional<QString> PinAttemptLimiter::lockMessage() const
{
    const auto seconds = secondsLocked();
    if (!seconds)
        return std::nullopt;
    return QStringLiteral("Too many attempts. Try again in %1 s.").arg(*seconds);
}

void PinAttemptLimiter::recordFailure()
{
    if (secondsLocked())
        return; // attempts refused during a lock-out do not count again
    if (++m_failuresInRow < kAttemptsBeforeLock)
        return;
    // 30 s, 60 s, 120 s ... capped so the shift cannot overflow.
    const int doublings = std::min(m_lockCount, 16);
    m_lockedUntilMs = m_clock() + (kFirstLockMs << doublings);
    ++m_lockCount;
    m_failuresInRow = 0;
}

void PinAttemptLimiter::recordSuccess()
{
    m_failuresInRow = 0;
    m_lockCount = 0;
    m_lockedUntilMs = 0;
}

} // namespace sorvik::pin
