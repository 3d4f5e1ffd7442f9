#pragma once

#include "backend/embedded/aggregate_select.h"
#include "backend/embedded/prepared_rows.h"
#include "backend/embedded/row_reader.h"
#include "backend/query.h"
#include "backend/realtime.h"

#include <QHash>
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
    QueryEngine(SqliteDatabase &db, const SchemaRegistry &registry);

    // wantsEvents: whether realtime listens to the query's table, so that a
    // write reads the old rows it replaces.
    EngineResult run(const QuerySpec &spec, bool wantsEvents);
    // The last call was a write inside a transaction that failed once its
    // names were checked: part of it may be written, so only a rollback
    // may follow.
    bool writeFailedInTransaction() const { return m_writeFailedInTransaction; }

private:
    struct Call;
    void undoCall(bool nested);
    // Whether SQLite runs triggers on writes to the table, asked once per
    // table: it only chooses how rows are sent, never what is written.
    bool hasTriggers(const QString &table);

    SqliteDatabase &m_db;
    const SchemaRegistry &m_registry;
    bool m_writeFailedInTransaction = false;
    QHash<QString, bool> m_hasTriggers;
    // Kept across calls: a save sends the same few shapes of statement each
    // time, and their texts and blank rows cost more to make than to find.
    RecordShapes m_recordShapes;
    QHash<QString, QString> m_insertTexts; // by table, columns and row count
    // Select lists as resolved against the schema, by table and text: the
    // same few come again and again, and parsing one costs more than
    // finding it. Only lists that resolved are kept.
    struct ResolvedList
    {
        std::optional<AggregateSelect> aggregate;
        std::optional<ResolvedSelect> select;
    };
    const ResolvedList &resolvedList(const TableInfo &table, const QString &text, bool forRead);
    QHash<QString, ResolvedList> m_resolvedLists;
};

} // namespace sorvik::backend::embedded
