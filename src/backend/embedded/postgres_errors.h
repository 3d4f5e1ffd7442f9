#pragma once

#include "backend/backend_error.h"

#include <QString>
#include <QStringList>

namespace sorvik::backend::embedded {

class SqliteFailure;

// The hosted service's error shapes, made in one place.
BackendError unknownTable(const QString &table);
BackendError unknownWriteColumn(const QString &table, const QString &column);
BackendError unknownReadColumn(const QString &table, const QString &column);
BackendError noRelationship(const QString &table, const QString &embedded);
BackendError ambiguousRelationship(const QString &table, const QString &embedded);
BackendError noMatchingConflictKey();
BackendError notNullViolation(const QString &table, const QString &column);
// As the server names a unique index's violation: after the index.
BackendError uniqueIndexViolation(const QString &index);
BackendError uniqueViolation(
    const QString &table, const QStringList &columns, const QStringList &values, bool primaryKey);
BackendError referenceMissing(
    const QString &table, const QString &column, const QString &value, const QString &parent);
BackendError stillReferenced(const QString &table, const QString &keyColumn, const QString &key,
    const QString &child, const QString &childColumn);
BackendError notSingleRow(qsizetype rows);
// A failure of the file itself, or of SQLite: a full disk under the
// server's own code for one, a read-only or unwritable file under SQLite's
// code (backend::diskProblemOf names both in plain words), anything else
// as the server's internal error.
BackendError storageFailure(const SqliteFailure &failure);

} // namespace sorvik::backend::embedded
