#pragma once

#include <QString>
#include <QStringList>

namespace sorvik::bench {

// Runs the statements on a bare SQLite connection to the database, reading
// every column of every row, and returns the time it took in milliseconds:
// SQLite's own share of what the backend did with the same statements.
double bareSqliteMs(const QString &databasePath, const QStringList &statements, int rounds = 5);

} // namespace sorvik::bench
