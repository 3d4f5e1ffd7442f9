#include "backend/embedded/schema_migrator.h"

#include "backend/embedded/schema_registry.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/embedded/value_codec.h"

#include <QStringList>

namespace sorvik::backend::embedded {

namespace {

// Names reaching this file come from the schema in code and were checked by
// SchemaRegistry::isPlainIdentifier; they are quoted all the same.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString sqlType(ColumnKind kind)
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

QString onDeleteClause(OnDelete onDelete)
{
    switch (onDelete) {
    case OnDelete::Cascade:
        return QStringLiteral("ON DELETE CASCADE");
    case OnDelete::SetNull:
        return QStringLiteral("ON DELETE SET NULL");
    case OnDelete::Restrict:
        break;
    }
    // Checked at the end of the statement, as Postgres' default does, so a
    // cascade that removes the referring rows as well is not refused halfway.
    return QStringLiteral("ON DELETE NO ACTION");
}

// Defaults, NOT NULL and server-made values are applied by the query engine,
// so columns added later behave exactly like the first ones.
QString columnSql(const ColumnDef &column)
{
    QString sql = quoted(column.name) + QLatin1Char(' ') + sqlType(column.kind);
    if (column.references) {
        sql += QStringLiteral(" REFERENCES %1(%2) %3")
                   .arg(quoted(column.references->table), quoted(column.references->column),
                       onDeleteClause(column.references->onDelete));
    }
    return sql;
}

QString indexName(const QString &prefix, const QString &table, const QStringList &columns)
{
    return quoted(prefix + QLatin1Char('_') + table + QLatin1Char('_') + columns.join(QLatin1Char('_')));
}

QString columnList(const QStringList &columns)
{
    QStringList parts;
    for (const QString &column : columns)
        parts.append(quoted(column));
    return parts.join(QStringLiteral(", "));
}

void createIndex(SqliteDatabase &db, const QString &table, const QStringList &columns, bool unique)
{
    db.exec(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3(%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                    indexName(unique ? QStringLiteral("uq") : QStringLiteral("ix"), table, columns),
                    quoted(table), columnList(columns)));
}

void requirePlain(const QString &name)
{
    if (!SchemaRegistry::isPlainIdentifier(name))
        throw SqliteFailure(1, QStringLiteral("schema name \"%1\" is not a plain identifier").arg(name));
}

void requirePlain(const QStringList &names)
{
    for (const QString &name : names)
        requirePlain(name);
}

void createTable(SqliteDatabase &db, const TableDef &def)
{
    requirePlain(def.name);
    QStringList parts;
    for (const ColumnDef &column : def.columns) {
        requirePlain(column.name);
        QString sql = columnSql(column);
        if (column.name == def.primaryKey)
            sql += QStringLiteral(" PRIMARY KEY NOT NULL");
        parts.append(sql);
    }
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), parts.join(QStringLiteral(", "))));
    for (const QStringList &key : def.uniqueKeys) {
        requirePlain(key);
        createIndex(db, def.name, key, true);
    }
    for (const QStringList &index : def.indexes) {
        requirePlain(index);
        createIndex(db, def.name, index, false);
    }
    // Referring columns are indexed so that deletes of parents stay quick.
    for (const ColumnDef &column : def.columns) {
        if (column.references)
            createIndex(db, def.name, { column.name }, false);
    }
}

void addColumn(SqliteDatabase &db, const AddColumn &add)
{
    requirePlain(add.table);
    requirePlain(add.column.name);
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(add.table), columnSql(add.column)));
    if (!add.column.defaultValue.isUndefined() && !add.column.defaultValue.isNull()) {
        // Existing rows take the default, as Postgres fills them.
        db.run(QStringLiteral("UPDATE %1 SET %2 = ?").arg(quoted(add.table), quoted(add.column.name)),
            { toStoredValue(add.column, add.column.defaultValue) });
    }
    if (add.column.references)
        createIndex(db, add.table, { add.column.name }, false);
}

// The key columns of a totals row matched to a source row's (NEW or OLD);
// IS keeps null keys apart from empty ones.
QString keyMatch(const RunningTotals &totals, const QString &row)
{
    QStringList parts;
    for (const QString &key : totals.keys)
        parts.append(QStringLiteral("%1 IS %2.%1").arg(quoted(key), row));
    return parts.join(QStringLiteral(" AND "));
}

QString paiseOf(const QString &amount)
{
    return QStringLiteral("CAST(round(coalesce(%1, 0) * 100) AS INTEGER)").arg(amount);
}

// Triggers that move a row's count and paise into its key's totals row in the
// writer's own transaction, then the totals of the rows already there. The
// writer holds the only write lock, so "insert when missing" cannot race.
void keepRunningTotals(SqliteDatabase &db, const RunningTotals &totals)
{
    requirePlain(totals.table);
    requirePlain(totals.source);
    requirePlain(totals.keys);
    requirePlain(totals.amount);
    const QString table = quoted(totals.table);
    QStringList keyColumns;
    QStringList newKeys;
    for (const QString &key : totals.keys) {
        keyColumns.append(quoted(key));
        newKeys.append(QStringLiteral("NEW.") + quoted(key));
    }
    const QString amount = quoted(totals.amount);
    const QString add = QStringLiteral(
        "INSERT INTO %1 (\"id\", %2, \"row_count\", \"amount_paise\") "
        "SELECT lower(hex(randomblob(16))), %3, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4); "
        "UPDATE %1 SET \"row_count\" = \"row_count\" + 1, \"amount_paise\" = \"amount_paise\" + %5 WHERE %4;")
        .arg(table, keyColumns.join(QStringLiteral(", ")), newKeys.join(QStringLiteral(", ")),
            keyMatch(totals, QStringLiteral("NEW")), paiseOf(QStringLiteral("NEW.") + amount));
    const QString take = QStringLiteral(
        "UPDATE %1 SET \"row_count\" = \"row_count\" - 1, \"amount_paise\" = \"amount_paise\" - %2 WHERE %3;")
        .arg(table, paiseOf(QStringLiteral("OLD.") + amount), keyMatch(totals, QStringLiteral("OLD")));
    const QString prefix = QStringLiteral("totals_") + totals.table;
    const QString source = quoted(totals.source);
    db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
                .arg(quoted(prefix + QStringLiteral("_insert")), source, add));
    db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
                .arg(quoted(prefix + QStringLiteral("_delete")), source, take));
    db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2, %3 ON %4 BEGIN %5 %6 END")
                .arg(quoted(prefix + QStringLiteral("_update")), keyColumns.join(QStringLiteral(", ")), amount,
                    source, take, add));
    db.exec(QStringLiteral("INSERT INTO %1 (\"id\", %2, \"row_count\", \"amount_paise\") "
                           "SELECT lower(hex(randomblob(16))), %2, count(*), coalesce(sum(%3), 0) FROM %4 GROUP BY %2")
                .arg(table, keyColumns.join(QStringLiteral(", ")), paiseOf(amount), source));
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
            for (const SchemaChange &change : step.changes) {
                if (const auto *def = std::get_if<TableDef>(&change)) {
                    createTable(db, *def);
                } else if (const auto *add = std::get_if<AddColumn>(&change)) {
                    addColumn(db, *add);
                } else if (const auto *index = std::get_if<AddIndex>(&change)) {
                    requirePlain(index->table);
                    requirePlain(index->columns);
                    createIndex(db, index->table, index->columns, false);
                } else if (const auto *totals = std::get_if<RunningTotals>(&change)) {
                    keepRunningTotals(db, *totals);
                }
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
