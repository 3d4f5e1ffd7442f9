/*
 * Prepares one SQL statement, takes its parameters through chained bind() calls and walks its
 * rows. step() moves to the next row, and text(), bytes() and isNull() read the row it stopped on,
 * so call them only after it returned true. sqliteExec() runs SQL that needs neither parameters
 * nor rows. Failures become a BackendError whose code ends in SQLite's result number, such as
 * sqlite_19.
 */
#include "backend/embedded_auth/sqlite_statement.h"

#include "backend/backend_error.h"

#include <sqlite3.h>

namespace sorvik::backend {

namespace {

[[noreturn]] void fail(sqlite3 *db, int code)
{
    throw BackendError(QString::fromUtf8(sqlite3_errmsg(db)), QStringLiteral("sqlite_%1").arg(code));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, const char *sql)
    : m_db(db)
{
    const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

SqliteStatement &SqliteStatement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // The buffer dies with this call, so SQLITE_TRANSIENT makes SQLite take its own copy. Indexes
    // start at 1.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT)
        != SQLITE_OK)
        fail(m_db, sqlite3_errcode(m_db));
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, const QByteArray &value)
{
    if (sqlite3_bind_text(m_stmt, index, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT)
        != SQLITE_OK)
        fail(m_db, sqlite3_errcode(m_db));
    return *this;
}

bool SqliteStatement::step()
{
    m_lastResult = sqlite3_step(m_stmt);
    if (m_lastResult == SQLITE_ROW)
        return true;
    if (m_lastResult == SQLITE_DONE)
        return false;
    fail(m_db, m_lastResult);
}

int SqliteStatement::run()
{
    while (step()) { }
    // SQLite keeps this count from the connection's last INSERT, UPDATE or DELETE, so after a
    // SELECT it is still an earlier statement's.
    return sqlite3_changes(m_db);
}

QString SqliteStatement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // The length is asked for second because sqlite3_column_text() may convert the value to UTF-8
    // and so change its size.
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QByteArray SqliteStatement::bytes(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? QByteArray(data, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

void sqliteExec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QStringLiteral("SQLite error");
        sqlite3_free(error);
        throw BackendError(message, QStringLiteral("sqlite_%1").arg(rc));
    }
}

} // namespace sorvik::backend
