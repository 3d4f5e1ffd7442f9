#include "backend/schema.h"

#include "backend/schema/schema_tables.h"

namespace sorvik::backend {

namespace {

// Step 1: every table the program uses. Tables come after the tables they
// reference, so the step can be applied in order.
SchemaStep firstStep()
{
    using namespace schema;
    QList<TableDef> tables;
    tables += companyTables();
    tables += settingsTables();
    tables += partyTables();
    tables += inventoryTables();
    tables += salesTables();
    tables += purchaseTables();
    tables += paymentTables();
    tables += fundTables();

    SchemaStep step{1, {}};
    for (const TableDef &table : tables)
        step.changes.append(table);
    return step;
}

} // namespace

const QList<SchemaStep> &schemaSteps()
{
    static const QList<SchemaStep> steps = {firstStep()};
    return steps;
}

} // namespace sorvik::backend
