#include "backend/embedded/write_rules.h"

#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/sql_text.h"
#include "backend/embedded/value_codec.h"
#include "backend/row_ids.h"
#include "backend/schema/text_lengths.h"

#include <QJsonDocument>

#include <cmath>

namespace sorvik::backend::embedded {

Record withDefaults(const TableInfo &table, Record row)
{
    for (const ColumnDef &column : table.def.columns) {
        if (row.contains(column.name))
            continue;
        if (column.serverDefault == ServerDefault::Uuid)
            row.insert(column.name, newRowId());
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

namespace {

constexpr qsizetype kShownCharacters = 20;

QString cutShort(const QString &text)
{
    return text.size() <= kShownCharacters ? text : text.left(kShownCharacters) + QStringLiteral("…");
}

qsizetype lengthOf(ColumnKind kind, const QJsonValue &value)
{
    if (value.isString())
        return value.toString().size();
    if (kind == ColumnKind::Json && value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).size();
    if (kind == ColumnKind::Json && value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).size();
    return 0;
}

QString shownValue(const QJsonValue &value)
{
    if (value.isString())
        return QStringLiteral("\"%1\"").arg(cutShort(value.toString()));
    if (value.isObject())
        return QStringLiteral("{…}");
    if (value.isArray())
        return QStringLiteral("[…]");
    return cutShort(value.toVariant().toString());
}

} // namespace

ColumnLimits limitsOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
        return { kTextMaxLength, 0 };
    case ColumnKind::Json:
        return { kJsonMaxLength, 0 };
    case ColumnKind::Number:
        return { 0, kNumberMaxMagnitude };
    case ColumnKind::Integer:
        return { 0, kIntegerMaxMagnitude };
    default:
        return {};
    }
}

void requireWithinLimits(const TableInfo &table, const Record &row)
{
    for (auto it = row.begin(); it != row.end(); ++it) {
        const ColumnDef *column = table.column(it.key());
        const QJsonValue value = it.value();
        if (!column || value.isNull() || value.isUndefined())
            continue;
        ColumnLimits limits = limitsOf(column->kind);
        if (const qsizetype length = schema::textLengthOf(table.def.name, column->name); length > 0)
            limits.maxLength = length;
        if (limits.maxLength > 0) {
            const qsizetype length = lengthOf(column->kind, value);
            if (length > limits.maxLength)
                throw BackendError(
                    QStringLiteral("value too long for column \"%1\" (%2 characters, at most %3): %4")
                        .arg(column->name)
                        .arg(length)
                        .arg(limits.maxLength)
                        .arg(shownValue(value)),
                    QStringLiteral("22001"));
        }
        if (limits.maxMagnitude > 0) {
            bool ok = value.isDouble();
            double number = value.toDouble();
            if (value.isString())
                number = value.toString().trimmed().toDouble(&ok);
            // NaN and infinities are refused as no number at all, later.
            if (ok && std::isfinite(number) && std::abs(number) > limits.maxMagnitude)
                throw BackendError(
                    QStringLiteral("value out of range for column \"%1\": %2 (at most %3 either side of 0)")
                        .arg(column->name, QString::number(number, 'g', 6),
                            QString::number(limits.maxMagnitude, 'g', 6)),
                    QStringLiteral("22003"));
        }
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
