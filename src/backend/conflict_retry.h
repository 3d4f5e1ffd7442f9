#pragma once

#include "backend/backend_error.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <type_traits>

namespace sorvik::backend {

// How many times a whole save runs when the server keeps picking it as the
// loser of a conflict with another machine's save.
inline constexpr int kSaveAttempts = 4;

// The server gave up this save so that another machine's could go on
// (serialization failure or deadlock): running it again from the start is
// safe, since nothing of it was kept.
inline bool isSaveConflict(const BackendError &error)
{
    return error.code() == QLatin1String("40001") || error.code() == QLatin1String("40P01");
}

inline BackendError saveConflictGaveUp(const BackendError &last, int attempts)
{
    return BackendError(QStringLiteral("Another machine kept changing the same records; the save was tried %1 times "
                                       "and nothing was saved. Please save again.")
                            .arg(attempts),
        last.code(), last.message());
}

// Runs `attempt` (a whole save: its own transaction, begun and committed
// inside) and runs it again after a conflict, up to kSaveAttempts times,
// then reports the clear error above. Other failures pass through at once.
template <typename T>
QCoro::Task<T> retryOnConflict(std::function<QCoro::Task<T>()> attempt, int attempts = kSaveAttempts)
{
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
            if (tried >= attempts)
                throw saveConflictGaveUp(error, tried);
        }
    }
}

} // namespace sorvik::backend
