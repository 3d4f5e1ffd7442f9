#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace sorvik::backend {

// One prepared statement with bound parameters; finalised when it goes out of
// scope. Failures throw BackendError with SQLite's message.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const char *sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int index, const QString &value);
    SqliteStatement &bind(int index, const QByteArray &value);

    // True while a row is available.
    bool step();
    // Runs to completion; returns sqlite3_changes().
    int run();
    // SQLite's result code of the last step (for constraint checks).

    QString text(int column) const;
    QByteArray bytes(int column) const;
    bool isNull(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    int m_lastResult = 0;
};

void sqliteExec(sqlite3 *db, const char *sql);

} // namespace sorvik::backend
