#include "backend/embedded/write_rules.h"

#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/sql_text.h"
#include "backend/embedded/value_codec.h"

#include <QUuid>

namespace sorvik::backend::embedded {

Record withDefaults(const TableInfo &table, Record row)
{
    for (const ColumnDef &column : table.def.columns) {
        if (row.contains(column.name))
            continue;
        if (column.serverDefault == ServerDefault::Uuid)
            row.insert(column.name, QUuid::createUuid().toString(QUuid::WithoutBraces));
        else if (column.serverDefault == ServerDefault::Now)
            row.insert(column.name, nowTimestamp());
        else if (!column.defaultValue.isUndefined())
            row.insert(column.name, column.defaultValue);
    }
    return row;
}

void requireNotNull(const TableInfo &table, const Record &row, bool wholeRow)
{
    for (const ColumnDef &column : table.def.columns) {
        if (!column.notNull && column.name != table.def.primaryKey)
            continue;
        if (column.serverDefault == ServerDefault::FromDocument)
            continue; // the database fills it before the row is kept

        if (wholeRow ? row.value(column.name).isNull() || row.value(column.name).isUndefined()
                     : row.contains(column.name) && row.value(column.name).isNull())
            throw notNullViolation(table.def.name, column.name);
    }
}

QString upsertClause(const QStringList &conflict, const QStringList &sentColumns)
{
    QStringList sets;
    for (const QString &name : sentColumns) {
        if (!conflict.contains(name))
            sets << QStringLiteral("%1 = excluded.%1").arg(q(name));
    }
    if (sets.isEmpty())
        sets << QStringLiteral("%1 = excluded.%1").arg(q(conflict.first()));
    QStringList target;
    for (const QString &name : conflict)
        target << q(name);
    return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
        .arg(target.join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
}

} // namespace sorvik::backend::embedded
