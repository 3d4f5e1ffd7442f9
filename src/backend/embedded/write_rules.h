#pragma once

#include "backend/query.h"
#include "backend/schema.h"
#include "backend/schema/text_lengths.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <utility>

namespace sorvik::backend::embedded {

struct TableInfo;

// What an insert or update does the same on both databases, before any SQL.

// Where a row's values go: for each of its keys, in the row's own order, the
// index of that key's column in the table, or -1 where the table has no such
// column. Found once for a row, so that the checks and the conversion after
// it neither make each key into a QString again nor look it up by name.
using RowColumns = QVarLengthArray<qsizetype, 48>;
RowColumns rowColumns(const TableInfo &table, const Record &row);

// The defaults and server-made values (ids, creation times) a row to insert
// takes for the columns it does not name, in the table's column order;
// `now` is the creation time when given (rows of one call share it).
using ColumnValues = QList<std::pair<QString, QJsonValue>>;
ColumnValues defaultsFor(const TableInfo &table, const Record &row, const QString &now = {});
ColumnValues defaultsFor(const TableInfo &table, const RowColumns &columns, const QString &now = {});

// The row with those values added.
Record withDefaults(const TableInfo &table, Record row, const QString &now = {});

// Refuses a null where the column needs a value: on insert the whole row
// (wholeRow), on update the columns sent. Throws BackendError 23502.
void requireNotNull(const TableInfo &table, const Record &row, bool wholeRow);
// The same for a row to insert and the values defaultsFor() adds to it.
void requireNotNull(
    const TableInfo &table, const Record &row, const RowColumns &columns, const ColumnValues &added);

// The largest value a write may store, by column kind: enough for any name,
// address or note and for any amount to the paisa, far below what would slow
// every list that reads it or lose digits in a double.
inline constexpr qsizetype kTextMaxLength = schema::kTextLength;
inline constexpr qsizetype kJsonMaxLength = 1000000;
inline constexpr double kNumberMaxMagnitude = 1e15;
inline constexpr double kIntegerMaxMagnitude = 9e15;

struct ColumnLimits
{
    qsizetype maxLength = 0; // characters; 0: no length to check
    double maxMagnitude = 0; // 0: no range to check
};
ColumnLimits limitsOf(ColumnKind kind);

// Refuses a text or JSON value longer than its column allows (22001), a
// number beyond its column's range (22003) and text that is not valid
// UTF-16 (22P05, see requireValidText), before any SQL runs. The message
// shows the value cut short, never in full.
void requireWithinLimits(const TableInfo &table, const Record &row);
void requireWithinLimits(const TableInfo &table, const Record &row, const RowColumns &columns);

// " ON CONFLICT (...) DO UPDATE SET ..." of an upsert: it updates only what
// the caller sent, never the server-made values of the row it meets nor the
// company the row belongs to.
QString upsertClause(const QStringList &conflict, const QStringList &sentColumns);

} // namespace sorvik::backend::embedded
