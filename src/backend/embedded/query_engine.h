#pragma once

#include "backend/query.h"
#include "backend/realtime.h"

#include <QList>

#include <functional>

namespace sorvik::backend::embedded {

class SchemaRegistry;
class SqliteDatabase;

struct EngineResult
{
    Records rows; // the selected or returned rows
    QList<ChangeEvent> events; // the changes the call made, for realtime
};

// Runs one QuerySpec against SQLite, synchronously and atomically: every
// table and column name is checked against the schema before SQL is built,
// every value is bound. A failed call on its own leaves nothing behind (its
// own transaction rolls back); inside an open transaction a failed write
// leaves the transaction fit only for a rollback (writeFailedInTransaction).
class QueryEngine
{
public:
    // wantsEvents(table): whether realtime listens to the table, so that the
    // engine reads the old rows an update replaces.
    QueryEngine(SqliteDatabase &db, const SchemaRegistry &registry,
        std::function<bool(const QString &table)> wantsEvents);

    EngineResult run(const QuerySpec &spec);
    // The last call was a write inside a transaction that failed once its
    // names were checked: part of it may be written, so only a rollback
    // may follow.
    bool writeFailedInTransaction() const { return m_writeFailedInTransaction; }

private:
    struct Call;
    void undoCall(bool nested);

    SqliteDatabase &m_db;
    const SchemaRegistry &m_registry;
    std::function<bool(const QString &)> m_wantsEvents;
    bool m_writeFailedInTransaction = false;
};

} // namespace sorvik::backend::embedded
