/*
 * Wraps one SQLite connection: opening it applies the settings and registers two SQL functions,
 * after which statements go either through exec, as plain text, or through run, which binds values
 * and hands each result row to a callback. Statements used by run are prepared once, kept by their
 * text and reset after each use. Errors from opening, preparing, binding and stepping surface as
 * SqliteFailure. The connection is opened without SQLite's own mutexes, so two threads must not
 * use it at the same time.
 */
#include "backend/embedded/sqlite_database.h"

#include "backend/owner_only_files.h"

#include <QVarLengthArray>

#include <sqlite3.h>

namespace sorvik::backend::embedded {

namespace {

constexpr qsizetype kMaxCachedStatements = 512;

// Unicode case folding for ilike (SQLite's own lower() knows ASCII only).
void casefold(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length.
    const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(args[0])).toCaseFolded().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the result, as folded is gone once this function returns.
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// The last run of ASCII digits of a text as a whole number: null without
// digits, 0 for a run beyond 64 bits (the LastDigitRun schema change).
void lastDigitRun(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    int end = sqlite3_value_bytes(args[0]);
    // Scans back from the end to the last digit, then on to where its run starts: "A12/0206B"
    // stops end after the 6 and start at the 0 before the 2, giving 206.
    while (end > 0 && (text[end - 1] < '0' || text[end - 1] > '9'))
        --end;
    if (end == 0) {
        sqlite3_result_null(context);
        return;
    }
    int start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    bool ok = false;
    const qint64 value = QByteArray(text + start, end - start).toLongLong(&ok);
    sqlite3_result_int64(context, ok ? value : 0);
}

} // namespace

// The text is kept a second time as a std::string so that the pointer what() returns lives as long
// as the exception. It is built from m_message, since message has already been moved from; this
// relies on m_message being declared before m_what.
SqliteFailure::SqliteFailure(int extendedCode, QString message)
    : m_code(extendedCode)
    , m_message(std::move(message))
    , m_what(m_message.toStdString())
{
}

int SqlRow::columnCount() const
{
    return sqlite3_column_count(m_statement);
}
bool SqlRow::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}
qint64 SqlRow::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}
double SqlRow::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

// As in casefold, the text must be fetched before its byte count. A NULL column comes out as an
// empty string here, so callers that must tell the two apart use isNull() or value().
QString SqlRow::text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

// The variant follows the type stored in this row, not the column's declared type, so one column
// can yield different alternatives from row to row. Blobs fall to the default and are read as
// text.
SqlValue SqlRow::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return std::monostate {};
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return real(column);
    default:
        return text(column);
    }
}

// The path is checked for links before SQLite touches it, and SQLITE_OPEN_NOFOLLOW has SQLite
// refuse links as well. A missing file is created.
SqliteDatabase::SqliteDatabase(const QString &path)
{
    if (const std::optional<QString> link = linkedDatabaseFile(path))
        throw SqliteFailure(SQLITE_CANTOPEN,
            QStringLiteral("%1 is a link; the database is opened only as a regular file").arg(*link));
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and must be closed;
        // the message is therefore copied first. The handle is null only when SQLite could not
        // allocate it.
        const QString message
            = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteFailure(rc, message);
    }
    try {
        configure(path);
    } catch (...) {
        // A constructor that throws runs no destructor: the connection
        // (and its file) would stay open for good.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

void SqliteDatabase::configure(const QString &path)
{
    // The WAL and shared-memory files take the database file's mode: make it
    // owner-only before the first write creates them.
    restrictToOwner(path);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    sqlite3_create_function_v2(m_db, "sorvik_casefold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        casefold, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "sorvik_last_digit_run", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        lastDigitRun, nullptr, nullptr, nullptr);
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
    exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    // like is case-sensitive as in Postgres; ilike folds case itself.
    exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
}

SqliteDatabase::~SqliteDatabase()
{
    // Statements go before the connection: sqlite3_close_v2 would otherwise keep it, and its file,
    // open until the last one is finalized.
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

// Reads the connection's latest error, so it has to be called right after the failing call, before
// another one replaces the code and message. The passed code serves only when the connection
// reports none.
void SqliteDatabase::fail(int code)
{
    throw SqliteFailure(sqlite3_extended_errcode(m_db) ? sqlite3_extended_errcode(m_db) : code,
        QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void SqliteDatabase::exec(const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message is copied before its buffer, which SQLite allocated, is freed.
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqliteFailure(sqlite3_extended_errcode(m_db), message);
    }
}

sqlite3_stmt *SqliteDatabase::prepared(const QString &sql)
{
    if (sqlite3_stmt *cached = m_statements.value(sql))
        return cached;
    // A full cache is emptied as a whole, with no record of which statements were used last; those
    // still needed are prepared again at their next use.
    if (m_statements.size() >= kMaxCachedStatements) {
        for (sqlite3_stmt *statement : std::as_const(m_statements))
            sqlite3_finalize(statement);
        m_statements.clear();
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(
        m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    // Only a statement that compiled is stored, so a failing text is tried afresh each time.
    if (rc != SQLITE_OK)
        fail(rc);
    m_statements.insert(sql, statement);
    return statement;
}

void SqliteDatabase::run(
    const QString &sql, const QList<SqlValue> &values, const std::function<void(const SqlRow &)> &onRow)
{
    sqlite3_stmt *statement = prepared(sql);
    // Texts are bound where their UTF-8 copies lie, kept until the last
    // step: SQLite then makes no copy of its own. Made before the reset
    // below, so that it drops the bindings before these copies go.
    QVarLengthArray<QByteArray, 32> texts;
    texts.reserve(values.size());
    // Leaves the cached statement reusable whatever happens below.
    struct Reset
    {
        sqlite3_stmt *statement;
        ~Reset()
        {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    } reset { statement };

    // SQLite counts parameters from 1, the list from 0. Surplus values fail with a range error,
    // while placeholders without a value read as NULL because the bindings were cleared after the
    // last use.
    for (int i = 0; i < values.size(); ++i) {
        const SqlValue &value = values.at(i);
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(value)) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else if (const auto *integer = std::get_if<qint64>(&value)) {
            rc = sqlite3_bind_int64(statement, i + 1, *integer);
        } else if (const auto *real = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(statement, i + 1, *real);
        } else {
            const QByteArray &utf8 = texts.emplace_back(std::get<QString>(value).toUtf8());
            rc = sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
    const SqlRow row(statement);
    // Rows are handed over as they are stepped, so the callback may already have seen some when a
    // later step fails. An exception from the callback leaves through Reset as well.
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(rc);
        if (onRow)
            onRow(row);
    }
}

// Counts the rows of the latest completed INSERT, UPDATE or DELETE, without those changed by its
// triggers. Other statements leave the number as it was, so read it right after the write.
int SqliteDatabase::changes() const
{
    return sqlite3_changes(m_db);
}
void SqliteDatabase::traceStatements(std::function<void(const QString &sql)> observer)
{
    // Stored before the hook is registered, because the hook calls it through the pointer to this
    // object.
    m_traceObserver = std::move(observer);
    if (!m_traceObserver) {
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
        return;
    }
    auto onStatement = [](unsigned, void *context, void *statement, void *) -> int {
        char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
        // The expanded text is null when memory runs out or it would exceed SQLite's length limit;
        // that statement then goes unreported.
        if (sql)
            static_cast<SqliteDatabase *>(context)->m_traceObserver(QString::fromUtf8(sql));
        sqlite3_free(sql);
        return 0;
    };
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, onStatement, this);
}

// Asks SQLite instead of keeping a flag, since some errors roll a transaction back without a
// ROLLBACK being run.
bool SqliteDatabase::inTransaction() const
{
    return !sqlite3_get_autocommit(m_db);
}

} // namespace sorvik::backend::embedded
