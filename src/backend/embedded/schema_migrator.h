#pragma once

#include "backend/schema.h"

namespace sorvik::backend::embedded {

class SqliteDatabase;

// Applies the schema steps the database has not seen yet (PRAGMA
// user_version holds the last one applied), each in a transaction of its own.
void applySchemaSteps(SqliteDatabase &db, const QList<SchemaStep> &steps);

} // namespace sorvik::backend::embedded
