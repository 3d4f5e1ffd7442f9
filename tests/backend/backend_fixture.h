#pragma once

#include "backend/backend_error.h"
#include "backend/embedded/embedded_backend.h"
#include "fixture_schema.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace sorvik::test {

// A task's value or the BackendError it threw. (QCoro::waitFor never returns
// when the task throws, so tests await through this.)
template <typename T> struct Outcome
{
    std::optional<T> value;
    std::optional<backend::BackendError> error;
};

template <typename T> QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (const backend::BackendError &error) {
        outcome.error = error;
    }
    co_return outcome;
}

inline QCoro::Task<std::optional<backend::BackendError>> captureVoid(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const backend::BackendError &error) {
        co_return error;
    }
    co_return std::nullopt;
}

template <typename T> Outcome<T> await(QCoro::Task<T> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

inline std::optional<backend::BackendError> awaitVoid(QCoro::Task<void> task)
{
    return QCoro::waitFor(captureVoid(std::move(task)));
}

// An embedded backend on a fresh temporary folder with the fixture schema.
struct BackendFixture
{
    QTemporaryDir dir;
    std::shared_ptr<backend::embedded::EmbeddedBackend> backend
        = std::make_shared<backend::embedded::EmbeddedBackend>(dir.path(), fixtureSchemaSteps());

    backend::Records rows(const backend::Query &query)
    {
        auto outcome = await(query.execute());
        if (outcome.error)
            qFatal("unexpected backend error: %s", outcome.error->what());
        return *outcome.value;
    }

    backend::Record one(const backend::Query &query)
    {
        auto outcome = await(query.single());
        if (outcome.error)
            qFatal("unexpected backend error: %s", outcome.error->what());
        return *outcome.value;
    }

    backend::BackendError failure(const backend::Query &query)
    {
        auto outcome = await(query.execute());
        if (!outcome.error)
            qFatal("the query succeeded where it should fail");
        return *outcome.error;
    }

    QString insert(const QString &table, backend::Record row)
    {
        return one(backend->from(table).insert(row).select(QStringLiteral("id")))
            .value(QStringLiteral("id"))
            .toString();
    }
};

} // namespace sorvik::test
