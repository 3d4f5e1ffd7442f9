#pragma once

#include "backend/query.h"
#include "backend/schema.h"

#include <QString>
#include <QStringList>

namespace sorvik::backend::embedded {

struct TableInfo;

// What an insert or update does the same on both databases, before any SQL.

// Applies defaults and server-made values (ids, creation times) to a row to
// insert; `now` is the creation time when given (rows of one call share it).
Record withDefaults(const TableInfo &table, Record row, const QString &now = {});

// Refuses a null where the column needs a value: on insert the whole row
// (wholeRow), on update the columns sent. Throws BackendError 23502.
void requireNotNull(const TableInfo &table, const Record &row, bool wholeRow);

// The largest value a write may store, by column kind: enough for any name,
// address or note and for any amount to the paisa, far below what would slow
// every list that reads it or lose digits in a double.
inline constexpr qsizetype kTextMaxLength = 10000;
inline constexpr qsizetype kJsonMaxLength = 1000000;
inline constexpr double kNumberMaxMagnitude = 1e15;
inline constexpr double kIntegerMaxMagnitude = 9e15;

struct ColumnLimits
{
    qsizetype maxLength = 0; // characters; 0: no length to check
    double maxMagnitude = 0; // 0: no range to check
};
ColumnLimits limitsOf(ColumnKind kind);

// Refuses a text or JSON value longer than its column allows (22001) and a
// number beyond its column's range (22003), before any SQL runs. The message
// shows the value cut short, never in full.
void requireWithinLimits(const TableInfo &table, const Record &row);

// " ON CONFLICT (...) DO UPDATE SET ..." of an upsert: it updates only what
// the caller sent, never the server-made values of the row it meets.
QString upsertClause(const QStringList &conflict, const QStringList &sentColumns);

} // namespace sorvik::backend::embedded
