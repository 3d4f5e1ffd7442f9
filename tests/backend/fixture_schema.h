#pragma once

#include "backend/schema.h"

namespace sorvik::test {

// A small schema with the shapes of the program's tables: companies, parties,
// items, batches, sale bills with lines, purchase bills with a date column,
// and one-row-per-company settings for upserts.
const QList<backend::SchemaStep> &fixtureSchemaSteps();

} // namespace sorvik::test
