#pragma once

#include "backend/embedded/filter_sql.h"
#include "backend/query.h"
#include "backend/schema.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace sorvik::backend::embedded {

class SchemaRegistry;
class SqliteDatabase;
class SqlRow;
struct TableInfo;

struct ResolvedEmbed
{
    const TableInfo *table = nullptr;
    bool toMany = false;
    QString localColumn; // in the main table
    QString remoteColumn; // in the embedded table
    QList<const ColumnDef *> columns;
    QString alias;
};

struct ResolvedSelect
{
    QList<const ColumnDef *> columns;
    QList<ResolvedEmbed> embeds;
};

// Resolves a select string against the schema: unknown columns (42703) and
// tables without a relationship (PGRST200, PGRST201) are refused here,
// before any SQL is built.
ResolvedSelect resolveSelect(const SchemaRegistry &registry, const TableInfo &table, const QString &text);

// Every column of the table, quoted and comma separated, in schema order.
QString allColumns(const TableInfo &table);
// A row read with allColumns(), from column `offset` on.
Record readFullRow(const TableInfo &table, const SqlRow &row, int offset);

struct SelectedRow
{
    qint64 rowid;
    Record record;
};

// The keys of one select's records, held once: a row copies this shape and
// fills its values in place, which costs far less than inserting each key
// (an insert searches the sorted keys and grows the record key by key).
struct RecordShape
{
    Record blank; // every key, each value null
    QList<int> columnAt; // for each key in the record's own order, its column
};

// The shapes of the selects one connection ran, kept: making one costs as
// much as filling a dozen rows, and a save reads the same few selects
// again and again. The columns are the schema's own, which outlive it.
class RecordShapes
{
public:
    const RecordShape &of(const QList<const ColumnDef *> &columns);

private:
    QHash<QList<const ColumnDef *>, RecordShape> m_kept;
};

// Reads rows with their embedded related rows: many-to-one embeds by LEFT
// JOIN (an object, or null), one-to-many embeds by a second query (an array).
class Reader
{
public:
    Reader(SqliteDatabase &db, const TableInfo &table, const ResolvedSelect &select, RecordShapes &shapes);
    QList<SelectedRow> read(
        const Where &where, const QString &order, std::optional<int> limit, std::optional<int> offset = {});

private:
    void attachChildren(const ResolvedEmbed &embed, const QList<SqlValue> &keys, QList<SelectedRow> &rows);

    SqliteDatabase &m_db;
    const TableInfo &m_table;
    const ResolvedSelect &m_select;
    RecordShapes &m_shapes;
};

} // namespace sorvik::backend::embedded
