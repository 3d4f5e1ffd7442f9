#pragma once

#include "backend/backend_error.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/embedded/schema_registry.h"
#include "backend/postgres/postgres_backend.h"
#include "fixture_schema.h"
#include "support/await.h"
#include "support/fresh_database.h"
#include "support/postgres_cluster.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace sorvik::test {

// The conformance tests run unchanged against both backends: the embedded
// one, or with SORVIK_TEST_BACKEND=postgres a fresh database on the test
// program's throwaway PostgreSQL cluster.
inline bool onServer()
{
    return qEnvironmentVariable("SORVIK_TEST_BACKEND") == QLatin1String("postgres");
}

// One database per schema for the whole program, emptied for each
// fixture: much quicker than a new database every time. Its name, for a
// second connection to it.
inline QString emptiedServerDatabase(const QList<backend::SchemaStep> &steps)
{
    QString why;
    PostgresCluster *cluster = PostgresCluster::shared(&why);
    if (!cluster)
        qFatal("no PostgreSQL test cluster: %s", qPrintable(why));
    static QHash<const void *, QString> databases;
    QString &database = databases[&steps];
    if (database.isEmpty()) {
        database = cluster->createDatabase();
    } else {
        QStringList tables;
        for (const QString &table : backend::embedded::SchemaRegistry(steps).tableNames())
            tables << QLatin1Char('"') + table + QLatin1Char('"');
        cluster->execute(database,
            QStringLiteral("TRUNCATE %1 RESTART IDENTITY CASCADE").arg(tables.join(QStringLiteral(", "))));
    }
    return database;
}

inline std::shared_ptr<backend::postgres::PostgresBackend> openServerBackend(
    const QList<backend::SchemaStep> &steps)
{
    const QString database = emptiedServerDatabase(steps);
    return await(
        backend::postgres::PostgresBackend::connect(PostgresCluster::shared()->uri(database), steps));
}

// A backend of the kind under test on a fresh folder or database.
inline std::shared_ptr<backend::BackendClient> openTestBackend(
    const QString &dir, const QList<backend::SchemaStep> &steps)
{
    if (onServer())
        return openServerBackend(steps);
    return openFreshEmbeddedBackend(dir, steps);
}

// A fresh database made by the schema's older steps, then opened again with
// every step: what a step does to the rows already there.
class UpgradedDatabase
{
public:
    explicit UpgradedDatabase(const QList<backend::SchemaStep> &before)
    {
        if (onServer()) {
            QString why;
            PostgresCluster *cluster = PostgresCluster::shared(&why);
            if (!cluster)
                qFatal("no PostgreSQL test cluster: %s", qPrintable(why));
            m_serverUri = cluster->uri(cluster->createDatabase());
            m_older = await(backend::postgres::PostgresBackend::connect(m_serverUri, before));
        } else {
            m_older = std::make_shared<backend::embedded::EmbeddedBackend>(m_dir.path(), before);
        }
    }

    // The database at the older steps, until it is upgraded.
    std::shared_ptr<backend::BackendClient> older() const { return m_older; }

    // Closes the older connection and opens the database with `steps`.
    std::shared_ptr<backend::BackendClient> upgraded(const QList<backend::SchemaStep> &steps)
    {
        m_older.reset();
        if (onServer())
            return await(backend::postgres::PostgresBackend::connect(m_serverUri, steps));
        return std::make_shared<backend::embedded::EmbeddedBackend>(m_dir.path(), steps);
    }

private:
    QTemporaryDir m_dir;
    QString m_serverUri;
    std::shared_ptr<backend::BackendClient> m_older;
};

// A backend on a fresh temporary folder (or database) with the fixture schema.
struct BackendFixture
{
    QTemporaryDir dir;
    std::shared_ptr<backend::BackendClient> backend = openTestBackend(dir.path(), fixtureSchemaSteps());

    // The embedded backend itself, for tests of its files.
    backend::embedded::EmbeddedBackend &embedded()
    {
        auto *own = dynamic_cast<backend::embedded::EmbeddedBackend *>(backend.get());
        if (!own)
            qFatal("this test needs the embedded backend");
        return *own;
    }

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
