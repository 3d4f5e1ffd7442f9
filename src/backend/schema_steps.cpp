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

// Step 2: indexes the dashboard's sums and counts read instead of rows: the
// company's payments by status (the pending ones), and its fund entries by
// account and direction with the amount, so their sums never touch the table.
SchemaStep dashboardIndexesStep()
{
    return SchemaStep{2,
                      {AddIndex{QStringLiteral("party_payments"), {QStringLiteral("company_id"), QStringLiteral("payment_status")}},
                       AddIndex{QStringLiteral("company_fund_entries"),
                                {QStringLiteral("company_id"), QStringLiteral("account"), QStringLiteral("type"),
                                 QStringLiteral("amount")}}}};
}

// Step 3: counts and sums over the whole history kept in step with their
// rows, so the dashboard's balances and statuses cost the same at any size;
// and the period's sales by day read from an index alone.
SchemaStep runningTotalsStep()
{
    SchemaStep step{3, {}};
    step.changes.append(AddIndex{QStringLiteral("sale_bills"),
                                 {QStringLiteral("company_id"), QStringLiteral("bill_date"), QStringLiteral("total_amount")}});
    for (const RunningTotals &totals : schema::runningTotals())
        step.changes.append(totalsTable(totals));
    for (const RunningTotals &totals : schema::runningTotals())
        step.changes.append(totals);
    return step;
}

// Step 4: the payments' counts and sums by status and mode, so the pending
// transfers cost the same however many payments there are.
SchemaStep paymentKindTotalsStep()
{
    const RunningTotals totals = schema::paymentKindTotals();
    return SchemaStep{4, {totalsTable(totals), totals}};
}

} // namespace

const QList<SchemaStep> &schemaSteps()
{
    static const QList<SchemaStep> steps = {firstStep(), dashboardIndexesStep(), runningTotalsStep(),
                                            paymentKindTotalsStep()};
    return steps;
}

} // namespace sorvik::backend
