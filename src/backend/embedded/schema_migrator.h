#pragma once

#include "backend/schema.h"

#include <functional>

namespace sorvik::backend::embedded {

class SqliteDatabase;

// Told before each step an upgrade applies: the step's place among those
// left to apply (from 1) and how many there are. Called on the upgrading
// thread.
using SchemaProgress = std::function<void(int step, int of)>;

// Applies the schema steps the database has not seen yet (PRAGMA
// user_version holds the last one applied), each in a transaction of its own.
void applySchemaSteps(
    SqliteDatabase &db, const QList<SchemaStep> &steps, const SchemaProgress &progress = {});

} // namespace sorvik::backend::embedded
