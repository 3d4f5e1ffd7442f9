/*
 * Chooses the tables the benchmarks run on. The program's own schema steps are used as soon as one
 * of them defines sale_bill_items; until then a single step made here takes their place. Small
 * helpers build the column and table definitions, ownSteps() puts them together, and
 * hasSalesTables() decides for both the steps and the tag, so the tag names the schema that is
 * handed out.
 */
#include "support/bench_schema.h"

#include <algorithm>

namespace sorvik::bench {

using namespace sorvik::backend;

namespace {

ColumnDef column(const QString &name, ColumnKind kind = ColumnKind::Text)
{
    ColumnDef def;
    def.name = name;
    def.kind = kind;
    return def;
}

// Text, not null, with a UUID as its server default, so an insert may leave it out.
ColumnDef id()
{
    ColumnDef def = column(QStringLiteral("id"));
    def.notNull = true;
    def.serverDefault = ServerDefault::Uuid;
    return def;
}

ColumnDef createdAt()
{
    ColumnDef def = column(QStringLiteral("created_at"), ColumnKind::Timestamp);
    def.serverDefault = ServerDefault::Now;
    return def;
}

// The link always goes to the column named id, so a table referenced here needs one. `onDelete`
// says what happens to this row when the referenced one is deleted.
ColumnDef ref(const QString &name, const QString &table, OnDelete onDelete)
{
    ColumnDef def = column(name);
    def.references = ForeignKey { table, QStringLiteral("id"), onDelete };
    return def;
}

ColumnDef number(const QString &name)
{
    return column(name, ColumnKind::Number);
}

TableDef table(const QString &name, const QList<ColumnDef> &columns, const QList<QStringList> &indexes = {})
{
    TableDef def;
    def.name = name;
    def.columns = columns;
    def.indexes = indexes;
    return def;
}

// The list goes from parents to children, so a table comes after the ones it references; keep that
// order when adding one. Deleting a bill takes its lines along (Cascade), while Restrict holds
// back deleting a party with bills, or an item or batch on a bill line.
QList<SchemaStep> ownSteps()
{
    // Shared by the four tables that belong straight to a company; sale_bill_items reaches its
    // company through the bill.
    const ColumnDef company
        = ref(QStringLiteral("company_id"), QStringLiteral("companies"), OnDelete::Cascade);
    const QList<TableDef> tables = {
        table(QStringLiteral("companies"),
            { id(), column(QStringLiteral("user_id")), column(QStringLiteral("company_name")),
                column(QStringLiteral("name")), createdAt() }),
        table(QStringLiteral("parties"),
            { id(), company, column(QStringLiteral("user_id")), column(QStringLiteral("party_name")),
                column(QStringLiteral("party_type")), column(QStringLiteral("phone_number")),
                column(QStringLiteral("address")), column(QStringLiteral("gstin")),
                number(QStringLiteral("balance")), createdAt() },
            { { QStringLiteral("company_id"), QStringLiteral("party_name") } }),
        table(QStringLiteral("items"),
            { id(), company, column(QStringLiteral("name")), number(QStringLiteral("sale_price")),
                number(QStringLiteral("purchase_price")), number(QStringLiteral("current_stock")),
                createdAt() },
            { { QStringLiteral("company_id"), QStringLiteral("name") } }),
        table(QStringLiteral("batches"),
            { id(), company, ref(QStringLiteral("item_id"), QStringLiteral("items"), OnDelete::Cascade),
                column(QStringLiteral("batch_no")), number(QStringLiteral("mrp")),
                number(QStringLiteral("sale_price")), number(QStringLiteral("purchase_price")),
                number(QStringLiteral("batch_stock")),
                column(QStringLiteral("expiry_date"), ColumnKind::Timestamp), createdAt() },
            { { QStringLiteral("item_id"), QStringLiteral("created_at") } }),
        table(QStringLiteral("sale_bills"),
            { id(), company, column(QStringLiteral("user_id")),
                ref(QStringLiteral("party_id"), QStringLiteral("parties"), OnDelete::Restrict),
                column(QStringLiteral("bill_number")),
                column(QStringLiteral("bill_date"), ColumnKind::Timestamp),
                number(QStringLiteral("total_amount")), number(QStringLiteral("tax_amount")),
                number(QStringLiteral("tax_percentage")), number(QStringLiteral("discount_amount")),
                column(QStringLiteral("notes")), createdAt() },
            { { QStringLiteral("company_id"), QStringLiteral("bill_date") },
                { QStringLiteral("company_id"), QStringLiteral("created_at") } }),
        table(QStringLiteral("sale_bill_items"),
            { id(), ref(QStringLiteral("sale_bill_id"), QStringLiteral("sale_bills"), OnDelete::Cascade),
                ref(QStringLiteral("item_id"), QStringLiteral("items"), OnDelete::Restrict),
                ref(QStringLiteral("batch_id"), QStringLiteral("batches"), OnDelete::Restrict),
                number(QStringLiteral("quantity")), number(QStringLiteral("sale_price")),
                number(QStringLiteral("tax_rate")), number(QStringLiteral("total_price")), createdAt() }),
    };
    // The tables go into one step in list order. Its version 1 is what the tag shows as "own1".
    SchemaStep step { 1, {} };
    for (const TableDef &def : tables)
        step.changes.append(def);
    return { step };
}

// A change that is no TableDef gives null from std::get_if and is passed over. An empty list gives
// false, which leads to ownSteps().
bool hasSalesTables(const QList<SchemaStep> &steps)
{
    return std::any_of(steps.cbegin(), steps.cend(), [](const SchemaStep &step) {
        return std::any_of(step.changes.cbegin(), step.changes.cend(), [](const SchemaChange &change) {
            const auto *def = std::get_if<TableDef>(&change);
            return def && def->name == QLatin1String("sale_bill_items");
        });
    });
}

} // namespace

const QList<SchemaStep> &benchSchemaSteps()
{
    // Chosen once, on the first call, so the returned reference stays valid for the rest of the
    // process.
    static const QList<SchemaStep> steps = hasSalesTables(schemaSteps()) ? schemaSteps() : ownSteps();
    return steps;
}

QString benchSchemaTag()
{
    // A program schema whose last step is version 7 gives "app7". The tag carries only the number,
    // so a changed table in ownSteps() needs a higher version there before cached folders are told
    // apart.
    const bool own = !hasSalesTables(schemaSteps());
    return QStringLiteral("%1%2")
        .arg(own ? QStringLiteral("own") : QStringLiteral("app"))
        .arg(benchSchemaSteps().isEmpty() ? 0 : benchSchemaSteps().last().version);
}

} // namespace sorvik::bench
