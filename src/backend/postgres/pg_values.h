#pragma once

#include "backend/postgres/pg_connection.h"
#include "backend/query.h"
#include "backend/schema.h"

#include <QJsonValue>

namespace sorvik::backend::postgres {

// How values cross between JSON and PostgreSQL's text form. The checks and
// normal forms are the embedded backend's (value_codec.h), so both refuse
// and store alike: timestamps in the embedded text form, dates as
// "YYYY-MM-DD", booleans as t/f, JSON as its compact text.

// A JSON value as a bound parameter of the column; throws BackendError
// (22P02, 22007) when it does not fit the column's kind. Null stays null.
std::optional<QByteArray> boundParam(const ColumnDef &column, const QJsonValue &value);
// The same for a filter: a timestamp loses its "Z", so that both stored
// forms can be met (see the filter builder).
std::optional<QByteArray> filterParam(const ColumnDef &column, const QJsonValue &value);

// A value the server sent, as the hosted service returns it.
QJsonValue readValue(ColumnKind kind, const PgResult &result, int row, int column);

// "$n" for a new parameter appended to params.
QString bindValue(PgParams &params, std::optional<QByteArray> value);

} // namespace sorvik::backend::postgres
