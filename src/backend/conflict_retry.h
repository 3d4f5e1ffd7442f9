#pragma once

#include "backend/backend_error.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <type_traits>

namespace sorvik::backend {

// How many times a whole save runs when the server keeps picking it as the
// loser of a conflict with another machine's save, and the time all the
// tries may take together.
inline constexpr int kSaveAttempts = 8;
inline constexpr int kSaveRetryDeadlineMs = 15000;

// The pause before try number `tried + 1`: random up to a ceiling that
// doubles from 10 ms to 400 ms, so that counters which met once do not meet
// again in step.
inline std::chrono::milliseconds conflictBackoff(int tried)
{
    const int ceiling = std::min(400, 10 << std::min(tried - 1, 6));
    return std::chrono::milliseconds(1 + QRandomGenerator::global()->bounded(ceiling));
}

// The server gave up this save so that another machine's could go on
// (serialization failure or deadlock): running it again from the start is
// safe, since nothing of it was kept.
inline bool isSaveConflict(const BackendError &error)
{
    return error.code() == QLatin1String("40001") || error.code() == QLatin1String("40P01");
}

inline BackendError saveConflictGaveUp(const BackendError &last, int attempts)
{
    return BackendError(
        QStringLiteral("Another machine kept changing the same records; the save was tried %1 times "
                       "and nothing was saved. Please save again.")
            .arg(attempts),
        last.code(), last.message());
}

// Runs `attempt` (a whole save: its own transaction, begun and committed
// inside) and runs it again after a conflict and a jittered pause, up to
// kSaveAttempts times within kSaveRetryDeadlineMs, then reports the clear
// error above. Other failures pass through at once.
template <typename T>
QCoro::Task<T> retryOnConflict(std::function<QCoro::Task<T>()> attempt, int attempts = kSaveAttempts)
{
    const QDeadlineTimer deadline(kSaveRetryDeadlineMs);
    for (int tried = 1;; ++tried) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await attempt();
                co_return;
            } else {
                co_return co_await attempt();
            }
        } catch (const BackendError &error) {
            if (!isSaveConflict(error))
                throw;
            if (tried >= attempts || deadline.hasExpired())
                throw saveConflictGaveUp(error, tried);
        }
        co_await QCoro::sleepFor(conflictBackoff(tried));
    }
}

} // namespace sorvik::backend
