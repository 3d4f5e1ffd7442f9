#pragma once

#include "backend/embedded/sqlite_database.h"
#include "backend/query.h"

#include <QList>
#include <QString>

namespace sorvik::backend::embedded {

class SchemaRegistry;
struct TableInfo;

// A WHERE clause and the values bound to it.
struct Where
{
    QString sql;
    QList<SqlValue> values;
};

// Every column the filters name is one of `table`'s; an id subquery's table
// is known and its filters are checked the same way (anyOf's alternatives
// hold plain column filters only). Throws BackendError otherwise.
void checkFilterNames(const SchemaRegistry &registry, const TableInfo &table, const QList<Filter> &filters);

// The filters as a WHERE clause on columns written as prefix + "column"
// ("t0." in selects, "" in updates and deletes). Names were checked with
// checkFilterNames() already; values become bound parameters in the
// column's stored form. Throws BackendError when a value does not fit its
// column.
Where buildWhere(const SchemaRegistry &registry, const TableInfo &table, const QList<Filter> &filters,
    const QString &prefix);
// The same, going on from a clause already made (the filters join it with AND).
void appendToWhere(Where &where, const SchemaRegistry &registry, const TableInfo &table,
    const QList<Filter> &filters, const QString &prefix);

// ORDER BY with Postgres' null ordering, ending with the row order of
// writing as the tie-break; nothing when the query asks for no order.
QString buildOrder(const TableInfo &table, const QuerySpec &spec, const QString &prefix);

} // namespace sorvik::backend::embedded
