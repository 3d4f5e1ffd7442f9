#pragma once

#include "backend/postgres/pg_connection.h"
#include "backend/query.h"

#include <QCoro/QCoroTask>

namespace sorvik::backend::embedded {
class SchemaRegistry;
}

namespace sorvik::backend::postgres {

// Runs one QuerySpec on a PostgreSQL connection, answering as the embedded
// backend does: names checked against the schema before any SQL is built,
// every value bound, defaults and server-made values filled in, the same
// row shapes and error codes. A failed call leaves nothing behind: its own
// transaction rolls back, or inside an open one the whole transaction can
// only roll back. Inside a transaction the rows a call reads are locked
// until the end, so that a read, a computation and the write back (stock,
// balances) are never overtaken by another machine. An `unanswered` write
// inside a transaction (executeDeferred) is only queued on the connection.
QCoro::Task<Records> runQuery(PgConnection &connection, const embedded::SchemaRegistry &registry,
    QuerySpec spec, bool inTransaction, bool unanswered = false);

} // namespace sorvik::backend::postgres
