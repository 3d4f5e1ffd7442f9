#pragma once

#include "backend/schema.h"

namespace sorvik::bench {

// The program's schema when it has the sales tables; before that, a copy of
// their shapes (the columns the benchmarks write and read).
const QList<backend::SchemaStep> &benchSchemaSteps();
// Names which of the two it is, for cached data folders.
QString benchSchemaTag();

} // namespace sorvik::bench
