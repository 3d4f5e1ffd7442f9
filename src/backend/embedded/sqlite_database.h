#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace sorvik::backend::embedded {

// A value bound to, or read from, SQLite.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

// SQLite refused a statement; the engine turns it into the hosted service's
// error shape.
class SqliteFailure : public std::exception
{
public:
    SqliteFailure(int extendedCode, QString message);
    int extendedCode() const { return m_code; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    int m_code;
    QString m_message;
    std::string m_what;
};

// One row being read, valid only inside the row callback.
class SqlRow
{
public:
    explicit SqlRow(sqlite3_stmt *statement)
        : m_statement(statement)
    {
    }
    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    SqlValue value(int column) const;

private:
    sqlite3_stmt *m_statement;
};

// One SQLite connection with the program's settings and a cache of prepared
// statements keyed by their text (values are always bound, so the texts
// repeat).
class SqliteDatabase
{
public:
    explicit SqliteDatabase(const QString &path); // throws SqliteFailure
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Statements without values or results (pragmas, DDL, BEGIN/COMMIT).
    void exec(const QString &sql);
    // A statement with bound values; onRow sees each result row.
    void run(const QString &sql, const QList<SqlValue> &values,
        const std::function<void(const SqlRow &)> &onRow = {});
    int changes() const;
    bool inTransaction() const;
    // Sees each statement as it starts, with its values written in (for
    // benchmarks that replay the same statements on bare SQLite). None stops it.
    void traceStatements(std::function<void(const QString &sql)> observer);

private:
    // The program's settings on a connection just opened (the first read).
    void configure(const QString &path);
    sqlite3_stmt *prepared(const QString &sql);
    [[noreturn]] void fail(int code);

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
    std::function<void(const QString &)> m_traceObserver;
};

} // namespace sorvik::backend::embedded
