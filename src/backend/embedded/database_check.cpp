#include "backend/embedded/database_check.h"

#include "backend/backend_error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace sorvik::backend::embedded {

namespace {

[[noreturn]] void unusable(const QString &path, const QString &reason)
{
    throw BackendError(QStringLiteral("The database %1 cannot be used: %2").arg(path, reason),
        QStringLiteral("database_unusable"), reason);
}

// Runs SQLite's quick check on a read-only connection (which never writes
// back the WAL) and gives what it reported; empty when all is well.
QString quickCheckProblems(const QString &path)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    QStringList problems;
    if (rc == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &statement, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(statement);
            if (rc != SQLITE_ROW)
                break;
            const auto *line = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            const QString text = QString::fromUtf8(line ? line : "");
            if (text != QLatin1String("ok"))
                problems << text;
        }
        sqlite3_finalize(statement);
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        problems << (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_close_v2(db);
    return problems.join(QStringLiteral("; "));
}

} // namespace

void checkExistingDatabase(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (!info.isFile())
        unusable(path, QStringLiteral("something other than a database file is in its place"));
    if (!info.isReadable())
        unusable(path, QStringLiteral("the file cannot be read"));
    if (info.size() == 0)
        unusable(path, QStringLiteral("the file is empty"));
    // Reading a WAL database makes its -wal and -shm files; take away the
    // ones this check made, so a refused folder is left as it was found.
    QStringList madeHere;
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!QFileInfo::exists(path + suffix))
            madeHere << path + suffix;
    }
    const QString problems = quickCheckProblems(path);
    for (const QString &file : std::as_const(madeHere)) {
        if (!file.endsWith(QLatin1String("-wal")) || QFileInfo(file).size() == 0)
            QFile::remove(file);
    }
    if (!problems.isEmpty())
        unusable(path, problems);
}

} // namespace sorvik::backend::embedded
