/*
 * Builds BackendError values from the names, keys and counts handed in: a message, a code and, for
 * some refusals, a line of details. The functions neither query the database nor throw; the engine
 * throws what they return. Five-character codes are PostgreSQL's SQLSTATEs, PGRST ones are
 * PostgREST's, and storageFailure adds a sqlite_ form for two kinds of file trouble.
 */
#include "backend/embedded/postgres_errors.h"

#include "backend/embedded/sqlite_database.h"

#include <sqlite3.h>

namespace sorvik::backend::embedded {

BackendError unknownTable(const QString &table)
{
    return BackendError(
        QStringLiteral("relation \"public.%1\" does not exist").arg(table), QStringLiteral("42P01"));
}

// A column missing from a write gets another code than one missing from a filter or an order,
// which goes through unknownReadColumn as 42703.
BackendError unknownWriteColumn(const QString &table, const QString &column)
{
    return BackendError(
        QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(column, table),
        QStringLiteral("PGRST204"));
}

BackendError unknownReadColumn(const QString &table, const QString &column)
{
    return BackendError(
        QStringLiteral("column %1.%2 does not exist").arg(table, column), QStringLiteral("42703"));
}

BackendError noRelationship(const QString &table, const QString &embedded)
{
    return BackendError(
        QStringLiteral("Could not find a relationship between '%1' and '%2' in the schema cache")
            .arg(table, embedded),
        QStringLiteral("PGRST200"));
}

BackendError ambiguousRelationship(const QString &table, const QString &embedded)
{
    return BackendError(
        QStringLiteral("Could not embed because more than one relationship was found for '%1' and '%2'")
            .arg(table, embedded),
        QStringLiteral("PGRST201"));
}

BackendError noMatchingConflictKey()
{
    return BackendError(
        QStringLiteral("there is no unique or exclusion constraint matching the ON CONFLICT specification"),
        QStringLiteral("42P10"));
}

BackendError notNullViolation(const QString &table, const QString &column)
{
    return BackendError(
        QStringLiteral("null value in column \"%1\" of relation \"%2\" violates not-null constraint")
            .arg(column, table),
        QStringLiteral("23502"));
}

// Used when SQLite's message names an index instead of columns, so there is no key to show and the
// details stay empty.
BackendError uniqueIndexViolation(const QString &index)
{
    return BackendError(QStringLiteral("duplicate key value violates unique constraint \"%1\"").arg(index),
        QStringLiteral("23505"));
}

BackendError uniqueViolation(
    const QString &table, const QStringList &columns, const QStringList &values, bool primaryKey)
{
    // The name is put together, not looked up: table t with columns a and b gives t_a_b_key, and
    // its primary key gives t_pkey.
    const QString constraint = primaryKey
        ? table + QStringLiteral("_pkey")
        : table + QLatin1Char('_') + columns.join(QLatin1Char('_')) + QStringLiteral("_key");
    QString details;
    // The engine passes no values when it lacks one for some column, so the details are left out
    // rather than pairing columns with an incomplete key.
    if (!values.isEmpty()) {
        // Both texts go into one arg() call, which fills the places in a single pass: a key value
        // that itself contains %2 stays as it is. Chained calls would replace it.
        details = QStringLiteral("Key (%1)=(%2) already exists.")
                      .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    return BackendError(
        QStringLiteral("duplicate key value violates unique constraint \"%1\"").arg(constraint),
        QStringLiteral("23505"), details);
}

BackendError referenceMissing(
    const QString &table, const QString &column, const QString &value, const QString &parent)
{
    return BackendError(
        QStringLiteral("insert or update on table \"%1\" violates foreign key constraint \"%1_%2_fkey\"")
            .arg(table, column),
        QStringLiteral("23503"),
        QStringLiteral("Key (%1)=(%2) is not present in table \"%3\".").arg(column, value, parent));
}

BackendError stillReferenced(const QString &table, const QString &keyColumn, const QString &key,
    const QString &child, const QString &childColumn)
{
    // The constraint belongs to the child, so its name starts with the child's: deleting from p
    // while c.p_id points at it reports c_p_id_fkey on table c.
    return BackendError(
        QStringLiteral(
            "update or delete on table \"%1\" violates foreign key constraint \"%2_%3_fkey\" on table \"%2\"")
            .arg(table, child, childColumn),
        QStringLiteral("23503"),
        QStringLiteral("Key (%1)=(%2) is still referenced from table \"%3\".").arg(keyColumn, key, child));
}

BackendError notSingleRow(qsizetype rows)
{
    // Zero rows and several rows share this code; the count in the details tells them apart. The
    // engine throws it before its COMMIT, so a write outside a larger transaction is rolled back.
    return BackendError(QStringLiteral("JSON object requested, multiple (or no) rows returned"),
        QStringLiteral("PGRST116"), QStringLiteral("The result contains %1 rows").arg(rows));
}

BackendError storageFailure(const SqliteFailure &failure)
{
    // The mask picks the case, while the code text below keeps the full number: SQLITE_IOERR_WRITE
    // is 778, 778 & 0xff is 10 (SQLITE_IOERR), and the result is sqlite_778.
    switch (failure.extendedCode() & 0xff) { // an extended code keeps its primary in the low byte
    case SQLITE_FULL:
        return BackendError(failure.message(), QStringLiteral("53100"));
    case SQLITE_READONLY:
    case SQLITE_IOERR:
        return BackendError(failure.message(), QStringLiteral("sqlite_%1").arg(failure.extendedCode()));
    // Constraint failures that the engine's diagnose() does not sort out, such as a CHECK, end
    // here too.
    default:
        return BackendError(failure.message(), QStringLiteral("XX000"));
    }
}

} // namespace sorvik::backend::embedded
