#include "backend/embedded/schema_migrator.h"

#include "backend/embedded/schema_sql.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/embedded/value_codec.h"

#include <QStringList>

namespace sorvik::backend::embedded {

namespace {

QString sqliteType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number:
        return QStringLiteral("REAL");
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
        return QStringLiteral("INTEGER");
    default:
        return QStringLiteral("TEXT");
    }
}

const SchemaDialect &sqliteDialect()
{
    static const SchemaDialect dialect = [] {
        SchemaDialect d;
        d.columnType = &sqliteType;
        d.primaryKeySuffix = QStringLiteral(" NOT NULL");
        // Checked at the end of the statement, as Postgres' default does, so a
        // cascade that removes the referring rows as well is not refused halfway.
        d.restrictClause = QStringLiteral("ON DELETE NO ACTION");
        return d;
    }();
    return dialect;
}

} // namespace

void applySchemaSteps(SqliteDatabase &db, const QList<SchemaStep> &steps)
{
    qint64 applied = 0;
    db.run(QStringLiteral("PRAGMA user_version"), {}, [&](const SqlRow &row) { applied = row.integer(0); });

    int last = int(applied);
    bool pending = false;
    for (const SchemaStep &step : steps) {
        if (step.version <= last && step.version > applied)
            throw SqliteFailure(1, QStringLiteral("schema step %1 is out of order").arg(step.version));
        if (step.version > applied) {
            pending = true;
            last = step.version;
        }
    }
    if (!pending)
        return;

    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const SchemaStep &step : steps) {
            if (step.version <= applied)
                continue;
            for (const SchemaStatement &statement : renderSchemaStep(step, sqliteDialect())) {
                if (statement.fillsDefault)
                    db.run(statement.sql, { toStoredValue(*statement.fillsDefault, statement.fillsDefault->defaultValue) });
                else
                    db.exec(statement.sql);
            }
        }
        // An integer of our own, not outside input.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(last));
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace sorvik::backend::embedded
