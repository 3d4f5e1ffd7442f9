#include "backend/embedded/query_engine.h"

#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/select_list.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/embedded/value_codec.h"

#include <QHash>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <sqlite3.h>

namespace sorvik::backend::embedded {

namespace {

constexpr qsizetype kMaxBoundList = 500; // values per IN (...) list

// Every name passed here was found in the schema registry first.
QString q(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString placeholders(qsizetype count)
{
    QString text;
    text.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        text += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return text;
}

QString keyText(const SqlValue &value)
{
    if (const auto *integer = std::get_if<qint64>(&value))
        return QString::number(*integer);
    if (const auto *real = std::get_if<double>(&value))
        return QString::number(*real, 'g', 17);
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    return QStringLiteral("null");
}

QString valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

// ---- names -------------------------------------------------------------

struct ResolvedEmbed
{
    const TableInfo *table = nullptr;
    bool toMany = false;
    QString localColumn;  // in the main table
    QString remoteColumn; // in the embedded table
    QList<const ColumnDef *> columns;
    QString alias;
};

struct ResolvedSelect
{
    QList<const ColumnDef *> columns;
    QList<ResolvedEmbed> embeds;
};

QList<const ColumnDef *> resolveColumns(const TableInfo &table, const SelectList &list)
{
    QList<const ColumnDef *> columns;
    QSet<QString> seen;
    if (list.star) {
        for (const ColumnDef &column : table.def.columns) {
            columns.append(&column);
            seen.insert(column.name);
        }
    }
    for (const QString &name : list.columns) {
        const ColumnDef *column = table.column(name);
        if (!column)
            throw unknownReadColumn(table.def.name, name);
        if (!seen.contains(name)) {
            columns.append(column);
            seen.insert(name);
        }
    }
    return columns;
}

ResolvedSelect resolveSelect(const SchemaRegistry &registry, const TableInfo &table, const QString &text)
{
    const SelectList list = parseSelectList(text);
    ResolvedSelect resolved;
    resolved.columns = resolveColumns(table, list);
    int aliasNumber = 0;
    for (const Embed &embed : list.embeds) {
        const TableInfo *target = registry.table(embed.table);
        if (!target)
            throw noRelationship(table.def.name, embed.table);
        const SelectList &inner = embed.inner.first();
        if (!inner.embeds.isEmpty()) {
            throw BackendError(QStringLiteral("embedding inside an embedded table is not supported (%1)").arg(text),
                               QStringLiteral("PGRST100"));
        }
        ResolvedEmbed resolvedEmbed;
        resolvedEmbed.table = target;
        resolvedEmbed.columns = resolveColumns(*target, inner);
        resolvedEmbed.alias = QStringLiteral("e%1").arg(++aliasNumber);

        QList<const ColumnDef *> toOne;
        for (const ColumnDef &column : table.def.columns) {
            if (column.references && column.references->table == target->def.name)
                toOne.append(&column);
        }
        QList<const ColumnDef *> toMany;
        for (const ColumnDef &column : target->def.columns) {
            if (column.references && column.references->table == table.def.name)
                toMany.append(&column);
        }
        if (toOne.size() > 1 || (toOne.isEmpty() && toMany.size() > 1))
            throw ambiguousRelationship(table.def.name, target->def.name);
        if (toOne.size() == 1) {
            resolvedEmbed.localColumn = toOne.first()->name;
            resolvedEmbed.remoteColumn = toOne.first()->references->column;
        } else if (toMany.size() == 1) {
            resolvedEmbed.toMany = true;
            resolvedEmbed.localColumn = toMany.first()->references->column;
            resolvedEmbed.remoteColumn = toMany.first()->name;
        } else {
            throw noRelationship(table.def.name, target->def.name);
        }
        resolved.embeds.append(resolvedEmbed);
    }
    return resolved;
}

// ---- filters -----------------------------------------------------------

struct Where
{
    QString sql;
    QList<SqlValue> values;
};

// A filter bound in the column's stored form. Timestamps lose their "Z" so
// that both stored forms can be matched (see value_codec.h).
SqlValue boundValue(const ColumnDef &column, const QJsonValue &value)
{
    SqlValue bound = toStoredValue(column, value);
    if (column.kind == ColumnKind::Timestamp) {
        if (auto *text = std::get_if<QString>(&bound); text && text->endsWith(QLatin1Char('Z')))
            text->chop(1);
    }
    return bound;
}

SqlValue withZone(const SqlValue &bound)
{
    if (const auto *text = std::get_if<QString>(&bound))
        return *text + QLatin1Char('Z');
    return bound;
}

void appendComparison(Where &where, const QString &target, const ColumnDef &column, FilterOp op,
                      const QJsonValue &value)
{
    const bool timestamp = column.kind == ColumnKind::Timestamp && !value.isNull();
    const SqlValue bound = (op == FilterOp::Like || op == FilterOp::ILike) ? SqlValue(valueText(value))
                                                                            : boundValue(column, value);
    switch (op) {
    case FilterOp::Eq:
    case FilterOp::Neq:
        if (timestamp) {
            where.sql += target + (op == FilterOp::Eq ? QStringLiteral(" IN (?, ?)") : QStringLiteral(" NOT IN (?, ?)"));
            where.values << bound << withZone(bound);
        } else {
            where.sql += target + (op == FilterOp::Eq ? QStringLiteral(" = ?") : QStringLiteral(" <> ?"));
            where.values << bound;
        }
        return;
    case FilterOp::Gt:
        where.sql += target + QStringLiteral(" > ?");
        where.values << (timestamp ? withZone(bound) : bound);
        return;
    case FilterOp::Gte:
        where.sql += target + QStringLiteral(" >= ?");
        where.values << bound;
        return;
    case FilterOp::Lt:
        where.sql += target + QStringLiteral(" < ?");
        where.values << bound;
        return;
    case FilterOp::Lte:
        where.sql += target + QStringLiteral(" <= ?");
        where.values << (timestamp ? withZone(bound) : bound);
        return;
    case FilterOp::Like:
        where.sql += target + QStringLiteral(" LIKE ? ESCAPE '\\'");
        where.values << bound;
        return;
    case FilterOp::ILike:
        where.sql += QStringLiteral("sorvik_casefold(%1) LIKE sorvik_casefold(?) ESCAPE '\\'").arg(target);
        where.values << bound;
        return;
    default:
        return;
    }
}

void appendFilter(Where &where, const QString &prefix, const TableInfo &table, const Filter &filter)
{
    const ColumnDef &column = *table.column(filter.column);
    const QString target = prefix + q(column.name);
    where.sql += where.sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    if (filter.negated)
        where.sql += QStringLiteral("NOT (");

    if (filter.op == FilterOp::In) {
        QList<SqlValue> values;
        const QJsonArray items = filter.value.toArray();
        for (const QJsonValue &item : items) {
            const SqlValue bound = boundValue(column, item);
            values << bound;
            if (column.kind == ColumnKind::Timestamp && !item.isNull())
                values << withZone(bound);
        }
        if (values.isEmpty()) {
            where.sql += QStringLiteral("0");
        } else {
            where.sql += target + QStringLiteral(" IN (") + placeholders(values.size()) + QLatin1Char(')');
            where.values += values;
        }
    } else if (filter.op == FilterOp::Is) {
        const QJsonValue &value = filter.value;
        const QString text = value.isString() ? value.toString().toLower() : QString();
        if (value.isNull() || text == QLatin1String("null")) {
            where.sql += target + QStringLiteral(" IS NULL");
        } else if (value.isBool() || text == QLatin1String("true") || text == QLatin1String("false")) {
            const bool truth = value.isBool() ? value.toBool() : text == QLatin1String("true");
            where.sql += target + QStringLiteral(" IS ?");
            where.values << SqlValue(qint64(truth ? 1 : 0));
        } else {
            throw BackendError(QStringLiteral("failed to parse filter (is.%1)").arg(valueText(value)),
                               QStringLiteral("PGRST100"));
        }
    } else {
        appendComparison(where, target, column, filter.op, filter.value);
    }
    if (filter.negated)
        where.sql += QLatin1Char(')');
}

Where buildWhere(const TableInfo &table, const QList<Filter> &filters, const QString &prefix)
{
    Where where;
    for (const Filter &filter : filters)
        appendFilter(where, prefix, table, filter);
    return where;
}

// Whether the filters already keep nulls of `column` out, so that the
// ordering may skip its NULLS clause (and use an index).
bool filtersExcludeNulls(const QList<Filter> &filters, const QString &column)
{
    for (const Filter &filter : filters) {
        if (filter.column != column || filter.negated || filter.value.isNull())
            continue;
        if (filter.op != FilterOp::Is && filter.op != FilterOp::In && filter.op != FilterOp::Neq)
            return true;
    }
    return false;
}

QString buildOrder(const TableInfo &table, const QuerySpec &spec, const QString &prefix)
{
    QStringList terms;
    bool ascending = true;
    for (const Order &order : spec.orders) {
        const ColumnDef &column = *table.column(order.column);
        QString term = prefix + q(column.name) + (order.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        // Postgres: nulls are larger than any value unless told otherwise.
        const bool nullsFirst = order.nullsFirst.value_or(!order.ascending);
        const bool noNulls = column.notNull || column.name == table.def.primaryKey
            || filtersExcludeNulls(spec.filters, column.name);
        // SQLite's own default puts nulls first ascending, last descending.
        if (!noNulls && nullsFirst != order.ascending)
            term += nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        terms << term;
        ascending = order.ascending;
    }
    // Equal keys keep the order rows were written in, read in the same
    // direction: newest first when sorting newest first.
    terms << prefix + (ascending ? QStringLiteral("rowid ASC") : QStringLiteral("rowid DESC"));
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

// ---- reading -----------------------------------------------------------

QString allColumns(const TableInfo &table)
{
    QStringList names;
    for (const ColumnDef &column : table.def.columns)
        names << q(column.name);
    return names.join(QStringLiteral(", "));
}

// Rows are filled into a copy of a record that already holds every key:
// replacing values is much cheaper than inserting keys row after row.
Record emptyRecord(const QList<const ColumnDef *> &columns)
{
    Record record;
    for (const ColumnDef *column : columns)
        record.insert(column->name, QJsonValue::Null);
    return record;
}

Record readColumns(const QList<const ColumnDef *> &columns, const SqlRow &row, int offset,
                   const Record &empty)
{
    Record record = empty;
    for (int i = 0; i < columns.size(); ++i) {
        if (!row.isNull(offset + i))
            record[columns.at(i)->name] = toJsonValue(columns.at(i)->kind, row, offset + i);
    }
    return record;
}

Record readColumns(const QList<const ColumnDef *> &columns, const SqlRow &row, int offset)
{
    return readColumns(columns, row, offset, emptyRecord(columns));
}

Record readFullRow(const TableInfo &table, const SqlRow &row, int offset)
{
    Record record;
    for (int i = 0; i < table.def.columns.size(); ++i)
        record.insert(table.def.columns.at(i).name, toJsonValue(table.def.columns.at(i).kind, row, offset + i));
    return record;
}

struct SelectedRow
{
    qint64 rowid;
    Record record;
};

class Reader
{
public:
    Reader(SqliteDatabase &db, const TableInfo &table, const ResolvedSelect &select)
        : m_db(db), m_table(table), m_select(select)
    {
    }

    QList<SelectedRow> read(const Where &where, const QString &order, std::optional<int> limit)
    {
        QStringList fields{QStringLiteral("t0.rowid")};
        for (const ColumnDef *column : m_select.columns)
            fields << QStringLiteral("t0.") + q(column->name);
        QString from = QStringLiteral(" FROM ") + q(m_table.def.name) + QStringLiteral(" t0");
        QList<int> toManyKeyIndex;
        for (const ResolvedEmbed &embed : m_select.embeds) {
            if (embed.toMany) {
                toManyKeyIndex << int(fields.size());
                fields << QStringLiteral("t0.") + q(embed.localColumn);
                continue;
            }
            toManyKeyIndex << -1;
            fields << embed.alias + QStringLiteral(".rowid");
            for (const ColumnDef *column : embed.columns)
                fields << embed.alias + QLatin1Char('.') + q(column->name);
            from += QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = t0.%4")
                        .arg(q(embed.table->def.name), embed.alias, q(embed.remoteColumn), q(embed.localColumn));
        }
        QString sql = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + from + where.sql + order;
        QList<SqlValue> values = where.values;
        if (limit) {
            sql += QStringLiteral(" LIMIT ?");
            values << SqlValue(qint64(*limit));
        }

        QList<SelectedRow> rows;
        QList<QList<SqlValue>> parentKeys(m_select.embeds.size());
        const Record emptyRow = emptyRecord(m_select.columns);
        QList<Record> emptyEmbeds;
        for (const ResolvedEmbed &embed : m_select.embeds)
            emptyEmbeds << emptyRecord(embed.columns);
        m_db.run(sql, values, [&](const SqlRow &row) {
            SelectedRow selected{row.integer(0), readColumns(m_select.columns, row, 1, emptyRow)};
            int offset = 1 + int(m_select.columns.size());
            for (int e = 0; e < m_select.embeds.size(); ++e) {
                const ResolvedEmbed &embed = m_select.embeds.at(e);
                if (embed.toMany) {
                    parentKeys[e] << row.value(offset);
                    offset += 1;
                    continue;
                }
                selected.record.insert(embed.table->def.name,
                                       row.isNull(offset) ? QJsonValue(QJsonValue::Null)
                                                          : QJsonValue(readColumns(embed.columns, row, offset + 1, emptyEmbeds.at(e))));
                offset += 1 + int(embed.columns.size());
            }
            rows << selected;
        });

        for (int e = 0; e < m_select.embeds.size(); ++e) {
            if (m_select.embeds.at(e).toMany)
                attachChildren(m_select.embeds.at(e), parentKeys.at(e), rows);
        }
        return rows;
    }

private:
    // One-to-many embeds: the child rows pointing at each row, as an array.
    void attachChildren(const ResolvedEmbed &embed, const QList<SqlValue> &keys, QList<SelectedRow> &rows)
    {
        QHash<QString, QJsonArray> children;
        QList<SqlValue> distinct;
        QSet<QString> seen;
        for (const SqlValue &key : keys) {
            if (std::holds_alternative<std::monostate>(key) || seen.contains(keyText(key)))
                continue;
            seen.insert(keyText(key));
            distinct << key;
        }
        QStringList fields;
        for (const ColumnDef *column : embed.columns)
            fields << q(column->name);
        fields << q(embed.remoteColumn);
        for (qsizetype start = 0; start < distinct.size(); start += kMaxBoundList) {
            const QList<SqlValue> chunk = distinct.mid(start, kMaxBoundList);
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4) ORDER BY rowid")
                                    .arg(fields.join(QStringLiteral(", ")), q(embed.table->def.name),
                                         q(embed.remoteColumn), placeholders(chunk.size()));
            m_db.run(sql, chunk, [&](const SqlRow &row) {
                children[keyText(row.value(int(embed.columns.size())))].append(readColumns(embed.columns, row, 0));
            });
        }
        for (int i = 0; i < rows.size(); ++i)
            rows[i].record.insert(embed.table->def.name, children.value(keyText(keys.at(i))));
    }

    SqliteDatabase &m_db;
    const TableInfo &m_table;
    const ResolvedSelect &m_select;
};

// ---- diagnosis of SQLite's refusals ----------------------------------------

QStringList uniqueColumnsFromMessage(const QString &message)
{
    // "UNIQUE constraint failed: t.a, t.b"
    QStringList columns;
    const qsizetype colon = message.indexOf(QLatin1Char(':'));
    for (const QString &part : message.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        columns << part.trimmed().section(QLatin1Char('.'), -1);
    return columns;
}

} // namespace

// ---- the call ----------------------------------------------------------------

struct QueryEngine::Call
{
    SqliteDatabase &db;
    const SchemaRegistry &registry;
    const TableInfo &table;
    const QuerySpec &spec;
    bool events;
    std::optional<ResolvedSelect> select; // the select list, or the returning list after a write
    EngineResult result;

    // Rows written, in write order, read back with the returning list.
    Records readBack(const QList<qint64> &rowids)
    {
        Reader reader(db, table, *select);
        QHash<qint64, Record> byRowid;
        for (qsizetype start = 0; start < rowids.size(); start += kMaxBoundList) {
            const QList<qint64> chunk = rowids.mid(start, kMaxBoundList);
            Where where;
            where.sql = QStringLiteral(" WHERE t0.rowid IN (") + placeholders(chunk.size()) + QLatin1Char(')');
            for (qint64 rowid : chunk)
                where.values << SqlValue(rowid);
            for (const SelectedRow &row : reader.read(where, QString(), std::nullopt))
                byRowid.insert(row.rowid, row.record);
        }
        Records records;
        for (qint64 rowid : rowids) {
            if (byRowid.contains(rowid))
                records << byRowid.value(rowid);
        }
        return records;
    }

    QString returningClause() const
    {
        return events ? QStringLiteral(" RETURNING rowid, ") + allColumns(table) : QStringLiteral(" RETURNING rowid");
    }

    BackendError diagnose(const SqliteFailure &failure, const Record &values)
    {
        const int code = failure.extendedCode();
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
            const QStringList columns = uniqueColumnsFromMessage(failure.message());
            QStringList shown;
            for (const QString &column : columns) {
                if (values.contains(column))
                    shown << valueText(values.value(column));
            }
            if (shown.size() != columns.size())
                shown.clear();
            return uniqueViolation(table.def.name, columns, shown,
                                   columns == QStringList{table.def.primaryKey});
        }
        if (code == SQLITE_CONSTRAINT_NOTNULL) {
            const QString column = failure.message().section(QLatin1Char('.'), -1);
            return notNullViolation(table.def.name, column);
        }
        if (code == SQLITE_CONSTRAINT_FOREIGNKEY) {
            for (auto it = values.begin(); it != values.end(); ++it) {
                const ColumnDef *column = table.column(it.key());
                if (!column || !column->references || it.value().isNull())
                    continue;
                const TableInfo &parent = *registry.table(column->references->table);
                bool present = false;
                db.run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                           .arg(q(parent.def.name), q(column->references->column)),
                       {toStoredValue(*parent.column(column->references->column), it.value())},
                       [&](const SqlRow &) { present = true; });
                if (!present)
                    return referenceMissing(table.def.name, column->name, valueText(it.value()), parent.def.name);
            }
            return BackendError(QStringLiteral("update or delete on table \"%1\" violates foreign key constraint")
                                    .arg(table.def.name),
                                QStringLiteral("23503"), failure.message());
        }
        return BackendError(failure.message(), QStringLiteral("XX000"));
    }

    // Applies defaults and server-made values to a row to insert.
    Record withDefaults(Record row) const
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

    void requireNotNull(const Record &row, bool wholeRow) const
    {
        for (const ColumnDef &column : table.def.columns) {
            const bool required = column.notNull || column.name == table.def.primaryKey;
            if (!required)
                continue;
            if (wholeRow ? row.value(column.name).isNull() || row.value(column.name).isUndefined()
                         : row.contains(column.name) && row.value(column.name).isNull())
                throw notNullViolation(table.def.name, column.name);
        }
    }

    QList<SqlValue> storedValues(const Record &row, QStringList &names) const
    {
        QList<SqlValue> values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            names << it.key();
            values << toStoredValue(*table.column(it.key()), it.value());
        }
        return values;
    }

    void runSelect()
    {
        const Where where = buildWhere(table, spec.filters, QStringLiteral("t0."));
        const QString order = buildOrder(table, spec, QStringLiteral("t0."));
        Reader reader(db, table, *select);
        for (SelectedRow &row : reader.read(where, order, spec.limit))
            result.rows << std::move(row.record);
    }

    void runInsert(bool upsert)
    {
        QStringList conflict;
        if (upsert) {
            for (const QString &name : spec.onConflict.split(QLatin1Char(','), Qt::SkipEmptyParts))
                conflict << name.trimmed();
        }
        // Converted up front, so that a bad value refuses the call before any SQL runs.
        struct Prepared
        {
            Record row;
            QStringList names;
            QList<SqlValue> values;
            QStringList payload; // the columns the caller sent
        };
        QList<Prepared> prepared;
        for (const Record &sent : spec.rows) {
            Prepared item;
            item.row = withDefaults(sent);
            requireNotNull(item.row, true);
            item.values = storedValues(item.row, item.names);
            item.payload = sent.keys();
            prepared << item;
        }

        QList<qint64> rowids;
        for (const Prepared &item : prepared) {
            QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(q(table.def.name), [&] {
                                  QStringList quoted;
                                  for (const QString &name : item.names)
                                      quoted << q(name);
                                  return quoted.join(QStringLiteral(", "));
                              }(), placeholders(item.names.size()));
            std::optional<Record> old;
            if (upsert) {
                // An upsert updates only what the caller sent, never the
                // server-made values of the row it meets.
                QStringList sets;
                for (const QString &name : item.payload) {
                    if (!conflict.contains(name))
                        sets << QStringLiteral("%1 = excluded.%1").arg(q(name));
                }
                if (sets.isEmpty())
                    sets << QStringLiteral("%1 = excluded.%1").arg(q(conflict.first()));
                QStringList target;
                for (const QString &name : conflict)
                    target << q(name);
                sql += QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
                           .arg(target.join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
                old = existingRow(conflict, item.row);
            }
            sql += returningClause();
            try {
                db.run(sql, item.values, [&](const SqlRow &row) {
                    rowids << row.integer(0);
                    if (events) {
                        ChangeEvent event{table.def.name, old ? ChangeKind::Update : ChangeKind::Insert,
                                          readFullRow(table, row, 1), old.value_or(Record())};
                        result.events << event;
                    }
                });
            } catch (const SqliteFailure &failure) {
                throw diagnose(failure, item.row);
            }
        }
        if (select)
            result.rows = readBack(rowids);
    }

    std::optional<Record> existingRow(const QStringList &conflict, const Record &row)
    {
        if (!events)
            return std::nullopt;
        QStringList terms;
        QList<SqlValue> values;
        for (const QString &name : conflict) {
            if (!row.contains(name) || row.value(name).isNull())
                return std::nullopt;
            terms << q(name) + QStringLiteral(" = ?");
            values << toStoredValue(*table.column(name), row.value(name));
        }
        std::optional<Record> found;
        db.run(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                   .arg(allColumns(table), q(table.def.name), terms.join(QStringLiteral(" AND "))),
               values, [&](const SqlRow &sqlRow) { found = readFullRow(table, sqlRow, 0); });
        return found;
    }

    void runUpdate()
    {
        const Record changes = spec.rows.value(0);
        requireNotNull(changes, false);
        QStringList names;
        const QList<SqlValue> values = storedValues(changes, names);
        const Where where = buildWhere(table, spec.filters, QString());

        QHash<qint64, Record> oldRows;
        if (events) {
            db.run(QStringLiteral("SELECT rowid, %1 FROM %2").arg(allColumns(table), q(table.def.name)) + where.sql,
                   where.values, [&](const SqlRow &row) { oldRows.insert(row.integer(0), readFullRow(table, row, 1)); });
        }

        QList<qint64> rowids;
        if (names.isEmpty()) {
            db.run(QStringLiteral("SELECT rowid FROM %1").arg(q(table.def.name)) + where.sql, where.values,
                   [&](const SqlRow &row) { rowids << row.integer(0); });
        } else {
            QStringList sets;
            for (const QString &name : names)
                sets << q(name) + QStringLiteral(" = ?");
            const QString sql = QStringLiteral("UPDATE %1 SET %2").arg(q(table.def.name), sets.join(QStringLiteral(", ")))
                + where.sql + returningClause();
            try {
                db.run(sql, values + where.values, [&](const SqlRow &row) {
                    const qint64 rowid = row.integer(0);
                    rowids << rowid;
                    if (events)
                        result.events << ChangeEvent{table.def.name, ChangeKind::Update, readFullRow(table, row, 1),
                                                     oldRows.value(rowid)};
                });
            } catch (const SqliteFailure &failure) {
                throw diagnose(failure, changes);
            }
        }
        if (select)
            result.rows = readBack(rowids);
    }

    void runDelete()
    {
        const Where where = buildWhere(table, spec.filters, QString());
        if (select) {
            Reader reader(db, table, *select);
            for (SelectedRow &row : reader.read(buildWhere(table, spec.filters, QStringLiteral("t0.")),
                                                QStringLiteral(" ORDER BY t0.rowid"), std::nullopt))
                result.rows << std::move(row.record);
        }
        const QString sql = QStringLiteral("DELETE FROM %1").arg(q(table.def.name)) + where.sql
            + (events ? QStringLiteral(" RETURNING ") + allColumns(table) : QString());
        try {
            db.run(sql, where.values, [&](const SqlRow &row) {
                result.events << ChangeEvent{table.def.name, ChangeKind::Delete, Record(), readFullRow(table, row, 0)};
            });
        } catch (const SqliteFailure &failure) {
            if (failure.extendedCode() != SQLITE_CONSTRAINT_FOREIGNKEY)
                throw diagnose(failure, Record());
            throw referencedOnDelete(failure);
        }
    }

    // Names the table still pointing at a row the delete would remove.
    BackendError referencedOnDelete(const SqliteFailure &failure)
    {
        const Where where = buildWhere(table, spec.filters, QStringLiteral("t0."));
        for (const Reference &reference : registry.referencesTo(table.def.name)) {
            if (reference.key.onDelete != OnDelete::Restrict)
                continue;
            const QString key = reference.key.column;
            std::optional<QString> blocked;
            const QString sql =
                QStringLiteral("SELECT t0.%1 FROM %2 t0").arg(q(key), q(table.def.name)) + where.sql
                + (where.sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
                + QStringLiteral("EXISTS (SELECT 1 FROM %1 c WHERE c.%2 = t0.%3) LIMIT 1")
                      .arg(q(reference.childTable), q(reference.childColumn), q(key));
            db.run(sql, where.values, [&](const SqlRow &row) { blocked = keyText(row.value(0)); });
            if (blocked)
                return stillReferenced(table.def.name, key, *blocked, reference.childTable, reference.childColumn);
        }
        return BackendError(
            QStringLiteral("update or delete on table \"%1\" violates foreign key constraint").arg(table.def.name),
            QStringLiteral("23503"), failure.message());
    }
};

QueryEngine::QueryEngine(SqliteDatabase &db, const SchemaRegistry &registry,
                         std::function<bool(const QString &)> wantsEvents)
    : m_db(db)
    , m_registry(registry)
    , m_wantsEvents(std::move(wantsEvents))
{
}

EngineResult QueryEngine::run(const QuerySpec &spec)
{
    // Names first: nothing reaches SQL until every name is known.
    const TableInfo *table = m_registry.table(spec.table);
    if (!table)
        throw unknownTable(spec.table);
    const bool write = spec.operation != Operation::Select;
    for (const Record &row : spec.rows) {
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (!table->hasColumn(it.key()))
                throw unknownWriteColumn(spec.table, it.key());
        }
    }
    std::optional<ResolvedSelect> select;
    if (!write || spec.returning)
        select = resolveSelect(m_registry, *table, spec.columns);
    for (const Filter &filter : spec.filters) {
        if (!table->hasColumn(filter.column))
            throw unknownReadColumn(spec.table, filter.column);
    }
    for (const Order &order : spec.orders) {
        if (!table->hasColumn(order.column))
            throw unknownReadColumn(spec.table, order.column);
    }
    if (spec.operation == Operation::Upsert) {
        QStringList conflict;
        for (const QString &name : spec.onConflict.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            conflict << name.trimmed();
            if (!table->hasColumn(conflict.last()))
                throw unknownReadColumn(spec.table, conflict.last());
        }
        const QSet<QString> wanted(conflict.begin(), conflict.end());
        bool matches = false;
        for (const QStringList &key : table->uniqueSets())
            matches = matches || QSet<QString>(key.begin(), key.end()) == wanted;
        if (!matches)
            throw noMatchingConflictKey();
    }

    const bool nested = m_db.inTransaction();
    m_db.exec(nested ? QStringLiteral("SAVEPOINT sorvik_call")
                     : write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    try {
        Call call{m_db, m_registry, *table, spec, write && m_wantsEvents(spec.table), select, {}};
        switch (spec.operation) {
        case Operation::Select:
            call.runSelect();
            break;
        case Operation::Insert:
            call.runInsert(false);
            break;
        case Operation::Upsert:
            call.runInsert(true);
            break;
        case Operation::Update:
            call.runUpdate();
            break;
        case Operation::Delete:
            call.runDelete();
            break;
        }
        const qsizetype count = call.result.rows.size();
        if (select && ((spec.shape == ResultShape::Single && count != 1)
                       || (spec.shape == ResultShape::MaybeSingle && count > 1)))
            throw notSingleRow(count); // undoes the write as well
        m_db.exec(nested ? QStringLiteral("RELEASE sorvik_call") : QStringLiteral("COMMIT"));
        return std::move(call.result);
    } catch (const SqliteFailure &failure) {
        undoCall(nested);
        throw BackendError(failure.message(), QStringLiteral("XX000"));
    } catch (...) {
        undoCall(nested);
        throw;
    }
}

void QueryEngine::undoCall(bool nested)
{
    try {
        if (nested) {
            m_db.exec(QStringLiteral("ROLLBACK TO sorvik_call"));
            m_db.exec(QStringLiteral("RELEASE sorvik_call"));
        } else if (m_db.inTransaction()) {
            m_db.exec(QStringLiteral("ROLLBACK"));
        }
    } catch (const SqliteFailure &) {
        // SQLite already rolled back on its own; nothing is left to undo.
    }
}

} // namespace sorvik::backend::embedded
