/*
 * Builds the database schema the backend tests run on, as a list of numbered steps. Small helpers
 * each return a fresh column definition, and one function assembles these into tables and the
 * tables into two steps. The list is made on the first call and kept for the life of the program,
 * so every caller shares the same object. Tables refer to one another by name only, and a table
 * comes after those it references.
 */
#include "fixture_schema.h"

namespace sorvik::test {

using namespace sorvik::backend;

namespace {

// The server default fills the id, so a test can insert a row without one and read it back from
// the insert, as BackendFixture::insert does.
ColumnDef id()
{
    return ColumnDef { QStringLiteral("id"), ColumnKind::Text, ServerDefault::Uuid };
}
ColumnDef createdAt()
{
    return ColumnDef { QStringLiteral("created_at"), ColumnKind::Timestamp, ServerDefault::Now };
}
ColumnDef text(const QString &name)
{
    return ColumnDef { name, ColumnKind::Text };
}
ColumnDef number(const QString &name)
{
    return ColumnDef { name, ColumnKind::Number };
}

// The reference is to the other table's "id", so both sides are Text. notNull is left untouched,
// which OnDelete::SetNull relies on.
ColumnDef ref(const QString &name, const QString &table, OnDelete onDelete)
{
    ColumnDef column { name, ColumnKind::Text };
    column.references = ForeignKey { table, QStringLiteral("id"), onDelete };
    return column;
}

ColumnDef companyId()
{
    return ref(QStringLiteral("company_id"), QStringLiteral("companies"), OnDelete::Cascade);
}

} // namespace

const QList<SchemaStep> &fixtureSchemaSteps()
{
    // Callers must get this one object, not a copy: emptiedServerDatabase finds its database by
    // the list's address, so a list at a new address would get a new database.
    static const QList<SchemaStep> steps = [] {
        TableDef companies { QStringLiteral("companies") };
        companies.columns = { id(), text(QStringLiteral("name")), createdAt() };

        TableDef parties { QStringLiteral("parties") };
        ColumnDef partyName = text(QStringLiteral("party_name"));
        // Set on this copy alone; other columns made by text() are unaffected.
        partyName.notNull = true;
        ColumnDef balance = number(QStringLiteral("balance"));
        balance.defaultValue = 0;
        parties.columns
            = { id(), companyId(), partyName, text(QStringLiteral("party_type")), balance, createdAt() };
        parties.indexes = { { QStringLiteral("company_id"), QStringLiteral("party_name") } };

        TableDef items { QStringLiteral("items") };
        items.columns = { id(), companyId(), text(QStringLiteral("name")), number(QStringLiteral("stock")),
            createdAt() };

        TableDef batches { QStringLiteral("batches") };
        batches.columns = { id(), companyId(),
            ref(QStringLiteral("item_id"), QStringLiteral("items"), OnDelete::Restrict),
            text(QStringLiteral("batch_no")),
            ColumnDef { QStringLiteral("expiry_date"), ColumnKind::Timestamp }, number(QStringLiteral("mrp")),
            number(QStringLiteral("sale_price")), number(QStringLiteral("batch_stock")), createdAt() };

        TableDef saleBills { QStringLiteral("sale_bills") };
        ColumnDef isPaid { QStringLiteral("is_paid"), ColumnKind::Boolean };
        isPaid.defaultValue = false;
        saleBills.columns = { id(), companyId(),
            ref(QStringLiteral("party_id"), QStringLiteral("parties"), OnDelete::Restrict),
            text(QStringLiteral("bill_number")),
            ColumnDef { QStringLiteral("bill_date"), ColumnKind::Timestamp },
            number(QStringLiteral("total_amount")), isPaid,
            ColumnDef { QStringLiteral("meta"), ColumnKind::Json },
            ColumnDef { QStringLiteral("line_count"), ColumnKind::Integer }, createdAt() };
        // Bill numbers are unique within a company: two companies may both have "INV-1", but one
        // company can't have it twice.
        saleBills.uniqueKeys = { { QStringLiteral("company_id"), QStringLiteral("bill_number") } };
        saleBills.indexes = { { QStringLiteral("company_id"), QStringLiteral("bill_date") } };

        // Lines have no company_id and reach their company through the bill. Deleting a bill
        // deletes its lines, while an item or batch that a line uses can't be deleted.
        TableDef saleBillItems { QStringLiteral("sale_bill_items") };
        saleBillItems.columns
            = { id(), ref(QStringLiteral("bill_id"), QStringLiteral("sale_bills"), OnDelete::Cascade),
                  ref(QStringLiteral("item_id"), QStringLiteral("items"), OnDelete::Restrict),
                  ref(QStringLiteral("batch_id"), QStringLiteral("batches"), OnDelete::Restrict),
                  number(QStringLiteral("quantity")), number(QStringLiteral("rate")), createdAt() };

        TableDef purchaseBills { QStringLiteral("purchase_bills") };
        // Deleting a party keeps its purchase bills and clears their party_id, whereas sale_bills
        // refuses the deletion. bill_date is a Date here and a Timestamp there.
        purchaseBills.columns = { id(), companyId(),
            ref(QStringLiteral("party_id"), QStringLiteral("parties"), OnDelete::SetNull),
            text(QStringLiteral("bill_number")), ColumnDef { QStringLiteral("bill_date"), ColumnKind::Date },
            number(QStringLiteral("total_amount")), createdAt() };
        purchaseBills.indexes = { { QStringLiteral("company_id"), QStringLiteral("bill_date") } };

        TableDef settings { QStringLiteral("company_settings") };
        settings.columns = { id(), companyId(), text(QStringLiteral("theme")),
            number(QStringLiteral("counter")), createdAt() };
        settings.uniqueKeys = { { QStringLiteral("company_id") } };

        // Step 2 adds a table and also a column to a step 1 table, so an upgrade meets parties
        // rows that already exist. The phone column declares no default for them.
        return QList<SchemaStep> {
            SchemaStep { 1, { companies, parties, items, batches, saleBills, saleBillItems, purchaseBills } },
            SchemaStep { 2,
                { settings,
                    AddColumn { QStringLiteral("parties"), ColumnDef { QStringLiteral("phone") } } } },
        };
    }();
    return steps;
}

} // namespace sorvik::test
