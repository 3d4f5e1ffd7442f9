#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace sorvik::pin {

// Milliseconds since the epoch; tests pass a fake clock. A wall clock lets a
// lock-out outlive a restart of the program.
using Clock = std::function<qint64()>;
Clock systemClock();

// What the limiter remembers; kept between runs as JSON.
struct AttemptState
{
    int failuresInRow = 0;
    int lockCount = 0;
    qint64 lockedUntilMs = 0;
    qint64 lockLengthMs = 0;

    QJsonObject toJson() const;
    // Missing or damaged fields read as 0.
    static AttemptState fromJson(const QJsonObject &json);
};

// Five wrong PINs in a row lock PIN entry for 30 s; every further lock-out
// doubles the delay. A correct PIN starts over.
class PinAttemptLimiter
{
public:
    static constexpr int kAttemptsBeforeLock = 5;
    static constexpr qint64 kFirstLockMs = 30000;

    explicit PinAttemptLimiter(Clock clock = systemClock(), AttemptState state = {});

    // Whole seconds left (rounded up) while locked, none otherwise.
    std::optional<int> secondsLocked() const;
    // "Too many attempts. Try again in N s." while locked, none otherwise.
    std::optional<QString> lockMessage() const;

    void recordFailure();
    void recordSuccess();

    const AttemptState &state() const { return m_state; }

private:
    Clock m_clock;
    AttemptState m_state;
};

// "Too many attempts. Try again in N s.", whoever keeps the lock.
QString lockMessageFor(int seconds);

} // namespace sorvik::pin
