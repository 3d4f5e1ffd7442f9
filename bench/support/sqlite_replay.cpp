/*
 * Times a list of statements on a read-only SQLite connection, without the backend around it. The
 * texts are converted to UTF-8 once, before any timer starts, so the figure covers preparing,
 * stepping and finalizing. The fastest round is returned, as the one least disturbed by other work
 * on the machine.
 */
#include "support/sqlite_replay.h"

#include <QElapsedTimer>

#include <sqlite3.h>

namespace sorvik::bench {

double bareSqliteMs(const QString &databasePath, const QStringList &statements, int rounds)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(databasePath));
    QList<QByteArray> texts;
    for (const QString &statement : statements)
        texts << statement.toUtf8();
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        qint64 touched = 0;
        for (const QByteArray &text : std::as_const(texts)) {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
                continue; // writes and pragmas a read-only connection refuses
            // Fetching the values makes SQLite decode each row, which stepping alone would not do
            // in full.
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                    if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                        touched += sqlite3_column_bytes(statement, c);
                    else
                        touched += sqlite3_column_int64(statement, c) & 1;
                }
            }
            sqlite3_finalize(statement);
        }
        // The masked term adds zero; it only gives the sum a use, so the reads are not dropped as
        // dead code.
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6 + double(touched & 0));
    }
    sqlite3_close(db);
    return best;
}

} // namespace sorvik::bench
