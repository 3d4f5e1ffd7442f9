#pragma once

#include "backend/backend_error.h"
#include "backend/embedded/embedded_backend.h"
#include "fixture_schema.h"
#include "support/await.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace sorvik::test {

// A task's value or the BackendError it threw.
template <typename T> struct Outcome
{
    std::optional<T> value;
    std::optional<backend::BackendError> error;
};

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

// An embedded backend on a fresh temporary folder with the fixture schema.
struct BackendFixture
{
    QTemporaryDir dir;
    std::shared_ptr<backend::embedded::EmbeddedBackend> backend
        = std::make_shared<backend::embedded::EmbeddedBackend>(dir.path(), fixtureSchemaSteps());

    backend::Records rows(const backend::Query &query)
    {
        auto outcome = outcomeOf(query.execute());
        if (outcome.error)
            qFatal("unexpected backend error: %s", outcome.error->what());
        return *outcome.value;
    }

    backend::Record one(const backend::Query &query)
    {
        auto outcome = outcomeOf(query.single());
        if (outcome.error)
            qFatal("unexpected backend error: %s", outcome.error->what());
        return *outcome.value;
    }

    backend::BackendError failure(const backend::Query &query)
    {
        auto outcome = outcomeOf(query.execute());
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
