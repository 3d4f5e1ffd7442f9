#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace sorvik::pin {

// Milliseconds on a monotonic or wall clock; tests pass a fake one.
using Clock = std::function<qint64()>;
Clock systemClock();

// Five wrong PINs in a row lock PIN entry for 30 s; every further lock-out
// doubles the delay. A correct PIN starts over.
class PinAttemptLimiter
{
public:
    static constexpr int kAttemptsBeforeLock = 5;
    static constexpr qint64 kFirstLockMs = 30000;

    explicit PinAttemptLimiter(Clock clock = systemClock());

    // Whole seconds left (rounded up) while locked, none otherwise.
    std::optional<int> secondsLocked() const;
    // "Too many attempts. Try again in N s." while locked, none otherwise.
    std::optional<QString> lockMessage() const;

    void recordFailure();
    void recordSuccess();

private:
    Clock m_clock;
    int m_failuresInRow = 0;
    int m_lockCount = 0;
    qint64 m_lockedUntilMs = 0;
};

} // namespace sorvik::pin
