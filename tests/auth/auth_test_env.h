#pragma once

#include "backend/backend_error.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/memory_session_store.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QEventLoop>
#include <QTemporaryDir>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace sorvik::test {

// A fresh data folder, a movable clock and an in-memory session store, with
// embedded auth clients on them (cheapest Argon2id cost to stay quick).
struct AuthTestEnv
{
    QTemporaryDir dir;
    QDateTime clock = QDateTime::currentDateTimeUtc();
    std::shared_ptr<backend::MemorySessionStore> sessions = std::make_shared<backend::MemorySessionStore>();

    std::unique_ptr<backend::EmbeddedAuth> makeAuth()
    {
        backend::EmbeddedAuthOptions options;
        options.dataDir = dir.path();
        options.hashCost = backend::auth_crypto::PasswordHashCost::minimum();
        options.clock = [this] { return clock; };
        return std::make_unique<backend::EmbeddedAuth>(options, sessions);
    }
};

// Runs a task to its end in a nested event loop and returns its result or
// rethrows its exception (QCoro's own waitFor never returns when the task
// throws).
template<typename T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result.emplace(true);
            } else {
                result.emplace(co_await task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Runs a task to its end and returns the error code it failed with, or an
// empty text when it succeeded.
template<typename T>
QString failureCode(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const backend::BackendError &e) {
        return e.code();
    }
    return {};
}

} // namespace sorvik::test
