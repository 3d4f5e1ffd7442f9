#pragma once

#include "backend/embedded/sqlite_database.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace sorvik::test {

// The steps SQLite plans for `sql` (a statement the embedded backend ran,
// its values written in) on the data folder's file, one line each.
inline QStringList queryPlan(const QString &folder, const QString &sql)
{
    backend::embedded::SqliteDatabase db(QDir(folder).filePath(QStringLiteral("sorvik.db")));
    QStringList plan;
    db.run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {},
        [&](const backend::embedded::SqlRow &row) { plan << row.text(3); });
    return plan;
}

} // namespace sorvik::test
