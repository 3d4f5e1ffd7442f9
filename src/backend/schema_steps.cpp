#include "backend/schema.h"

namespace sorvik::backend {

const QList<SchemaStep> &schemaSteps()
{
    static const QList<SchemaStep> steps = {};
    return steps;
}

} // namespace sorvik::backend
