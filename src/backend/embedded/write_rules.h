#pragma once

#include "backend/query.h"

#include <QString>
#include <QStringList>

namespace sorvik::backend::embedded {

struct TableInfo;

// What an insert or update does the same on both databases, before any SQL.

// Applies defaults and server-made values (ids, creation times) to a row to insert.
Record withDefaults(const TableInfo &table, Record row);

// Refuses a null where the column needs a value: on insert the whole row
// (wholeRow), on update the columns sent. Throws BackendError 23502.
void requireNotNull(const TableInfo &table, const Record &row, bool wholeRow);

// " ON CONFLICT (...) DO UPDATE SET ..." of an upsert: it updates only what
// the caller sent, never the server-made values of the row it meets.
QString upsertClause(const QStringList &conflict, const QStringList &sentColumns);

} // namespace sorvik::backend::embedded
