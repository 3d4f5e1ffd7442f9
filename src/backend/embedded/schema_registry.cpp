/*
 * Replays the schema steps in order to work out which tables and columns exist after the last one,
 * without touching a database. The constructor builds the whole map and ends the program through
 * qFatal on a contradictory schema; the other methods only read it. Look-ups return pointers into
 * that map, so they last no longer than the registry itself.
 */
#include "backend/embedded/schema_registry.h"

#include "backend/schema/text_lengths.h"

#include <QRegularExpression>
#include <QtGlobal>

namespace sorvik::backend::embedded {

const ColumnDef *TableInfo::column(const QString &name) const
{
    const auto it = columnIndex.constFind(name);
    return it == columnIndex.cend() ? nullptr : &def.columns.at(*it);
}

QList<QStringList> TableInfo::uniqueSets() const
{
    // The primary key comes first as a set of one: key id with unique key (company_id, number)
    // gives {id}, {company_id, number}.
    QList<QStringList> sets { QStringList { def.primaryKey } };
    sets += def.uniqueKeys;
    return sets;
}

bool SchemaRegistry::isPlainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

namespace {
void requirePlain(const QString &name)
{
    if (!SchemaRegistry::isPlainIdentifier(name))
        qFatal("schema name \"%s\" is not a plain identifier", qPrintable(name));
}

void addColumn(TableInfo &info, const ColumnDef &column)
{
    requirePlain(column.name);
    if (info.columnIndex.contains(column.name))
        qFatal("schema declares column %s.%s twice", qPrintable(info.def.name), qPrintable(column.name));
    // The size before the append is the new column's place: the third column gets 2. Index,
    // columns and text lengths must grow together, or a look-up by place would read another
    // column's entry.
    info.columnIndex.insert(column.name, info.def.columns.size());
    info.def.columns.append(column);
    info.textLengths.append(schema::textLengthOf(info.def.name, column.name));
}
} // namespace

SchemaRegistry::SchemaRegistry(const QList<SchemaStep> &steps)
{
    for (const SchemaStep &step : steps) {
        for (const SchemaChange &change : step.changes) {
            if (const auto *def = std::get_if<TableDef>(&change)) {
                requirePlain(def->name);
                TableInfo info;
                info.def = *def;
                // Emptied and refilled through addColumn(), so that a table's first columns get
                // the same name checks, places and text lengths as later ones.
                info.def.columns.clear();
                for (const ColumnDef &column : def->columns)
                    addColumn(info, column);
                m_tables.insert(def->name, info);
            } else if (const auto *add = std::get_if<AddColumn>(&change)) {
                auto it = m_tables.find(add->table);
                if (it == m_tables.end())
                    qFatal("schema adds a column to unknown table %s", qPrintable(add->table));
                addColumn(*it, add->column);
            } else if (const auto *index = std::get_if<AddIndex>(&change)) {
                auto it = m_tables.find(index->table);
                if (it == m_tables.end())
                    qFatal("schema adds an index to unknown table %s", qPrintable(index->table));
                it->def.indexes.append(index->columns);
            } else if (const auto *dropped = std::get_if<DropIndex>(&change)) {
                // Column order counts in the comparison: dropping (a, b) leaves an index on (b,
                // a).
                auto it = m_tables.find(dropped->table);
                if (it != m_tables.end())
                    it->def.indexes.removeAll(dropped->columns);
            } else if (const auto *key = std::get_if<DropUniqueKey>(&change)) {
                auto it = m_tables.find(key->table);
                if (it != m_tables.end())
                    it->def.uniqueKeys.removeAll(key->columns);
            } else if (const auto *dropped = std::get_if<DropRunningTotals>(&change)) {
                m_tables.remove(dropped->totals.table);
            }
        }
    }
    // Checked only after the last step, so a table may refer to one declared further on, and a
    // reference to a table dropped meanwhile is caught too.
    for (const TableInfo &info : std::as_const(m_tables)) {
        for (const ColumnDef &column : info.def.columns) {
            if (column.references && !m_tables.contains(column.references->table))
                qFatal("%s.%s references unknown table %s", qPrintable(info.def.name),
                    qPrintable(column.name), qPrintable(column.references->table));
        }
    }
}

QStringList SchemaRegistry::tableNames() const
{
    QStringList names = m_tables.keys();
    // A QHash hands out its keys in no fixed order.
    names.sort();
    return names;
}

const TableInfo *SchemaRegistry::table(const QString &name) const
{
    const auto it = m_tables.constFind(name);
    return it == m_tables.cend() ? nullptr : &*it;
}

QList<Reference> SchemaRegistry::referencesTo(const QString &parent) const
{
    // One entry for each referring column: a table with two appears twice, one that refers to
    // itself is included, and the hash leaves the order open.
    QList<Reference> references;
    for (const TableInfo &info : m_tables) {
        for (const ColumnDef &column : info.def.columns) {
            if (column.references && column.references->table == parent)
                references.append(Reference { info.def.name, column.name, *column.references });
        }
    }
    return references;
}

} // namespace sorvik::backend::embedded
