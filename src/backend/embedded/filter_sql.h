#pragma once

#include "backend/embedded/sqlite_database.h"
#include "backend/query.h"

#include <QList>
#include <QString>

namespace sorvik::backend::embedded {

struct TableInfo;

// A WHERE clause and the values bound to it.
struct Where
{
    QString sql;
    QList<SqlValue> values;
};

// The filters as a WHERE clause on columns written as prefix + "column"
// ("t0." in selects, "" in updates and deletes). Columns were checked against
// the schema already; values become bound parameters in the column's stored
// form. Throws BackendError when a value does not fit its column.
Where buildWhere(const TableInfo &table, const QList<Filter> &filters, const QString &prefix);

// ORDER BY with Postgres' null ordering, ending with the row order of
// writing as the tie-break; nothing when the query asks for no order.
QString buildOrder(const TableInfo &table, const QuerySpec &spec, const QString &prefix);

} // namespace sorvik::backend::embedded
