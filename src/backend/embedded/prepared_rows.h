#pragma once

#include "backend/embedded/sqlite_database.h"
#include "backend/embedded/write_rules.h"
#include "backend/query.h"

#include <QList>
#include <QStringList>

namespace sorvik::backend::embedded {

struct TableInfo;

// One row of an insert or upsert as it is written: the columns the caller
// sent, then the ones the table adds (ids, times, defaults), every value in
// its stored form.
struct PreparedRow
{
    Record sent;
    ColumnValues added;
    QStringList names;
    QList<SqlValue> values;
    QStringList payload; // the columns the caller sent

    // The whole row as JSON, made only for a refusal's message or an
    // upsert's old row.
    Record row() const;
};
using PreparedRows = QList<PreparedRow>;

// The values of `row` (its columns found by rowColumns) in their stored
// form, and in `names` the columns they go to.
QList<SqlValue> storedValues(
    const TableInfo &table, const Record &row, const RowColumns &columns, QStringList &names);

// The columns of each row `spec` sends (rowColumns); throws as the engine
// does for one the table lacks.
QList<RowColumns> checkedRowColumns(const TableInfo &table, const QuerySpec &spec);

// The rows sent, each measured against its columns before anything else is
// made of it, completed and converted; one time for every row. Throws
// BackendError for a value its column refuses, before any SQL runs.
PreparedRows prepareRows(const TableInfo &table, const Records &rows, const QList<RowColumns> &columnsOfRows);

} // namespace sorvik::backend::embedded
