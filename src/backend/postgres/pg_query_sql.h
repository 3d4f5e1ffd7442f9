#pragma once

#include "backend/postgres/pg_connection.h"
#include "backend/query.h"

namespace sorvik::backend::embedded {
class SchemaRegistry;
struct TableInfo;
}

namespace sorvik::backend::postgres {

// Every name passed here was found in the schema registry first.
inline QString q(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The filters as " WHERE ..." on columns written prefix + "column"; values
// are appended to params as bound parameters in the column's stored form.
// Matches the embedded backend's comparisons, timestamps included. Throws
// BackendError when a value does not fit its column. An id subquery's names
// were checked (embedded::checkFilterNames) before.
QString whereSql(const embedded::SchemaRegistry &registry, const embedded::TableInfo &table,
    const QList<Filter> &filters, const QString &prefix, PgParams &params);

// ORDER BY with Postgres' null ordering, ending with the write order.
QString orderSql(const embedded::TableInfo &table, const QuerySpec &spec, const QString &prefix);

// A text[] or bigint[] literal of the values, for "= ANY($n)".
QByteArray arrayLiteral(const QStringList &values);

} // namespace sorvik::backend::postgres
