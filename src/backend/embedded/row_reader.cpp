/*
 * Turns the text of a select into schema columns and related tables, then reads matching rows as
 * JSON records. resolveSelect() comes first: it refuses unknown names and decides for each embed
 * which side holds the reference. Reader::read() lays out one SELECT from that result and walks
 * its fields back in the same order, so the two halves have to change together. To-many embeds are
 * filled in by further queries once the main rows are in.
 */
#include "backend/embedded/row_reader.h"

#include "backend/backend_error.h"
#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/select_list.h"
#include "backend/embedded/sql_text.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/embedded/value_codec.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace sorvik::backend::embedded {

namespace {

constexpr qsizetype kMaxKeptShapes = 512;

// Star columns come first in schema order, then the named ones not yet taken, so a star with id
// named again gives id once. The pointers lead into the table's definition, which must outlive the
// list.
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

// Records keep their keys sorted, so columnAt leads from key order back to select order: for
// columns name, id the keys run id, name and columnAt is 1, 0. The column names must be distinct
// for this to hold.
RecordShape shapeOf(const QList<const ColumnDef *> &columns)
{
    RecordShape shape;
    QHash<QString, int> indexOf;
    for (int i = 0; i < columns.size(); ++i) {
        shape.blank.insert(columns.at(i)->name, QJsonValue(QJsonValue::Null));
        indexOf.insert(columns.at(i)->name, i);
    }
    for (auto it = shape.blank.constBegin(); it != shape.blank.constEnd(); ++it)
        shape.columnAt << indexOf.value(it.key());
    return shape;
}

// Values are written in key order while each is fetched from its own field: with columns name, id
// at offset 1, id is read from field 2 and then name from field 1.
Record readColumns(
    const QList<const ColumnDef *> &columns, const SqlRow &row, int offset, const RecordShape &shape)
{
    Record record = shape.blank;
    auto it = record.begin();
    for (int i : shape.columnAt) {
        *it = toJsonValue(columns.at(i)->kind, row, offset + i);
        ++it;
    }
    return record;
}

} // namespace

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
            throw BackendError(
                QStringLiteral("embedding inside an embedded table is not supported (%1)").arg(text),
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
        // One reference from this table wins even if the other table refers back; the reverse ones
        // count only when there is none. Two candidates in the deciding direction are refused,
        // since nothing here tells which is meant.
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

QString allColumns(const TableInfo &table)
{
    QStringList names;
    for (const ColumnDef &column : table.def.columns)
        names << q(column.name);
    return names.join(QStringLiteral(", "));
}

Record readFullRow(const TableInfo &table, const SqlRow &row, int offset)
{
    Record record;
    // The loop relies on the order allColumns() writes; fields selected ahead of it are skipped by
    // passing their number as offset.
    for (int i = 0; i < table.def.columns.size(); ++i)
        record.insert(
            table.def.columns.at(i).name, toJsonValue(table.def.columns.at(i).kind, row, offset + i));
    return record;
}

const RecordShape &RecordShapes::of(const QList<const ColumnDef *> &columns)
{
    if (const auto kept = m_kept.constFind(columns); kept != m_kept.cend())
        return *kept;
    // At 512 shapes the whole store is emptied and fills again, which bounds its memory without
    // tracking what was used last.
    if (m_kept.size() >= kMaxKeptShapes)
        m_kept.clear();
    return *m_kept.insert(columns, shapeOf(columns));
}

Reader::Reader(SqliteDatabase &db, const TableInfo &table, const ResolvedSelect &select, RecordShapes &shapes)
    : m_db(db)
    , m_table(table)
    , m_select(select)
    , m_shapes(shapes)
{
}

// The fields are t0's rowid, its columns, then for each embed either one key (to-many) or the
// joined rowid and its columns. With two columns, a to-many embed and then a to-one embed of three
// columns, the key is field 3, the joined rowid 4 and its columns 5 to 7.
QList<SelectedRow> Reader::read(
    const Where &where, const QString &order, std::optional<int> limit, std::optional<int> offset)
{
    QStringList fields { QStringLiteral("t0.rowid") };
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
    // SQLite takes OFFSET only after a LIMIT, and a negative limit means none: an offset of 20
    // alone binds -1 and 20. The values follow those of the where clause, as their placeholders
    // do.
    if (limit || offset) {
        sql += QStringLiteral(" LIMIT ?");
        values << SqlValue(qint64(limit.value_or(-1)));
    }
    if (offset) {
        sql += QStringLiteral(" OFFSET ?");
        values << SqlValue(qint64(*offset));
    }

    QList<SelectedRow> rows;
    // One key per row for each to-many embed, nulls included, so that key i belongs to row i when
    // the children are attached.
    QList<QList<SqlValue>> parentKeys(m_select.embeds.size());
    // Copied, since a later of() call may clear the store or move its entries.
    const RecordShape rowShape = m_shapes.of(m_select.columns);
    QList<RecordShape> embedShapes;
    for (const ResolvedEmbed &embed : m_select.embeds)
        embedShapes << m_shapes.of(embed.columns);
    m_db.run(sql, values, [&](const SqlRow &row) {
        SelectedRow selected { row.integer(0), readColumns(m_select.columns, row, 1, rowShape) };
        int offset = 1 + int(m_select.columns.size());
        for (int e = 0; e < m_select.embeds.size(); ++e) {
            const ResolvedEmbed &embed = m_select.embeds.at(e);
            if (embed.toMany) {
                parentKeys[e] << row.value(offset);
                offset += 1;
                continue;
            }
            // A left join without a match gives a null rowid, which a real row never has; the
            // embed's own columns could be null in either case.
            selected.record.insert(embed.table->def.name,
                row.isNull(offset)
                    ? QJsonValue(QJsonValue::Null)
                    : QJsonValue(readColumns(embed.columns, row, offset + 1, embedShapes.at(e))));
            offset += 1 + int(embed.columns.size());
        }
        rows << std::move(selected);
    });

    for (int e = 0; e < m_select.embeds.size(); ++e) {
        if (m_select.embeds.at(e).toMany)
            attachChildren(m_select.embeds.at(e), parentKeys.at(e), rows);
    }
    return rows;
}

// One-to-many embeds: the child rows pointing at each row, as an array.
void Reader::attachChildren(const ResolvedEmbed &embed, const QList<SqlValue> &keys, QList<SelectedRow> &rows)
{
    QHash<QString, QJsonArray> children;
    QList<SqlValue> distinct;
    QSet<QString> seen;
    for (const SqlValue &key : keys) {
        // Null keys match no child, and a key shared by several rows is asked for once: keys 7,
        // null, 7, 9 bind only 7 and 9.
        if (std::holds_alternative<std::monostate>(key) || seen.contains(keyText(key)))
            continue;
        seen.insert(keyText(key));
        distinct << key;
    }
    QStringList fields;
    for (const ColumnDef *column : embed.columns)
        fields << q(column->name);
    // The reference goes last, at index columns.size(), to group the children by; it enters the
    // record only if it was selected too.
    fields << q(embed.remoteColumn);
    if (!distinct.isEmpty()) {
        const RecordShape shape = m_shapes.of(embed.columns);
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN %4 ORDER BY rowid")
                                .arg(fields.join(QStringLiteral(", ")), q(embed.table->def.name),
                                    q(embed.remoteColumn), boundListSql());
        m_db.run(sql, { boundList(distinct) }, [&](const SqlRow &row) {
            children[keyText(row.value(int(embed.columns.size())))].append(
                readColumns(embed.columns, row, 0, shape));
        });
    }
    // Runs even when no query was needed, so a row without children gets an empty array rather
    // than no entry.
    for (int i = 0; i < rows.size(); ++i)
        rows[i].record.insert(embed.table->def.name, children.value(keyText(keys.at(i))));
}

} // namespace sorvik::backend::embedded
