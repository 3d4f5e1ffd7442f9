#pragma once

#include "backend/schema.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvik::backend::embedded {

// A column another table points at: child.column references this table.
struct Reference
{
    QString childTable;
    QString childColumn;
    ForeignKey key;
};

struct TableInfo
{
    TableDef def; // with every later AddColumn and AddIndex folded in
    QHash<QString, qsizetype> columnIndex;
    // Each column's own text length (schema::textLengthOf), by the column's
    // place in def.columns: looked up once, not for every value written.
    QList<qsizetype> textLengths;

    const ColumnDef *column(const QString &name) const;
    bool hasColumn(const QString &name) const { return columnIndex.contains(name); }
    // Column sets that identify a row: the primary key and each unique key.
    QList<QStringList> uniqueSets() const;
};

// The tables and columns the schema steps declare, after all of them. Every
// table and column name that reaches SQL is checked here first.
class SchemaRegistry
{
public:
    explicit SchemaRegistry(const QList<SchemaStep> &steps);

    const TableInfo *table(const QString &name) const;
    // Every table's name, sorted.
    QStringList tableNames() const;
    // Tables whose foreign keys point at `parent`.
    QList<Reference> referencesTo(const QString &parent) const;

    // A safe SQL identifier: letters, digits and underscores, not starting
    // with a digit. Schema names that fail this are a programming error.
    static bool isPlainIdentifier(const QString &name);

private:
    QHash<QString, TableInfo> m_tables;
};

} // namespace sorvik::backend::embedded
