#pragma once

#include "backend/backend_error.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>

namespace sorvik::test {

// Runs a task to its end in a nested event loop and returns its result or
// rethrows its exception (QCoro's own waitFor never returns when the task
// throws).
template <typename T> T await(QCoro::Task<T> &&task)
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

// A task's value, or the BackendError it failed with.
template <typename T> struct Outcome
{
    std::optional<T> value;
    std::optional<backend::BackendError> error;
};

// Runs a task to its end and keeps its value or its BackendError; other
// exceptions go through.
template <typename T> Outcome<T> outcomeOf(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = await(std::move(task));
    } catch (const backend::BackendError &error) {
        outcome.error = error;
    }
    return outcome;
}

// The same for a task held in a variable; it is used up.
template <typename T> T await(QCoro::Task<T> &task)
{
    return await(std::move(task));
}

// Runs a task to its end: the BackendError it failed with, or none.
template <typename T> std::optional<backend::BackendError> failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const backend::BackendError &e) {
        return e;
    }
    return std::nullopt;
}

// Runs a task to its end and returns the error code it failed with, or an
// empty text when it succeeded.
template <typename T> QString failureCode(QCoro::Task<T> task)
{
    const std::optional<backend::BackendError> failure = failureOf(std::move(task));
    return failure ? failure->code() : QString();
}

// Runs a task that must succeed; a failure ends the test program, naming
// `what` and the error.
template <typename T> T awaitOrFail(QCoro::Task<T> task, const QString &what)
{
    try {
        return await(std::move(task));
    } catch (const backend::BackendError &e) {
        qFatal("%s failed: %s", qPrintable(what), qPrintable(e.toString()));
    }
}

} // namespace sorvik::test
