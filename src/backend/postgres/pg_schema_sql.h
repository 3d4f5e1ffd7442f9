#pragma once

#include "backend/postgres/pg_connection.h"
#include "backend/schema.h"

#include <QList>
#include <QString>

namespace sorvik::backend::postgres {

struct PgStatement
{
    QString sql;
    PgParams params;
};

// The channel a row without a company is announced on; a company's rows go
// out on a channel of its own, which the server listens to for sessions
// that may use the company (sorvik_listen_company) without naming it.
inline const QString kChangeChannel = QStringLiteral("sorvik_changes");

// The PostgreSQL form of one schema step: the same tables, columns, keys and
// indexes the embedded database gets from the same step, each table with a
// hidden write-order column (sorvik_seq) and a trigger that notifies its
// changes after commit.
QList<PgStatement> renderSchemaStep(const SchemaStep &step);

// The trigger function the tables' triggers call (keys only); made again at
// every start, before any step, when it differs.
QStringList changeNotifierFunctionSql();

// Runs `ddl` (statements ending in ";") only when `table` is missing: a
// machine whose role may not create tables passes over tables that exist.
QString createdWhenMissing(const QString &table, const QString &ddl);

// Applies the steps the database has not seen, once, under an advisory
// lock, so that several machines starting together do not race.
QCoro::Task<void> applySchemaSteps(PgConnection &connection, QList<SchemaStep> steps);

} // namespace sorvik::backend::postgres
