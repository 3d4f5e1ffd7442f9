#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

// Lines carry no company: they are reached through their document and go
// with it. A line keeps the item and batch it names from being deleted, and
// a document keeps its party.
QList<TableDef> salesTables()
{
    TableDef saleBills = table("sale_bills",
        {
            idColumn(),
            companyColumn(),
            text("user_id"),
            keeps("party_id", "parties"),
            text("bill_number"),
            timestamp("bill_date"), // local date and time
            number("total_amount"),
            number("tax_amount"),
            number("tax_percentage"),
            number("discount_amount"),
            text("notes"),
            createdAtColumn(),
        },
        {{"company_id", "bill_date"}, {"company_id", "created_at"}, {"party_id"}});

    TableDef saleBillItems = table("sale_bill_items",
        {
            idColumn(),
            parentColumn("sale_bill_id", "sale_bills"),
            keeps("item_id", "items"),
            keeps("batch_id", "batches"),
            number("quantity"),
            number("free_quantity").defaultsTo(0.0),
            number("sale_price"),
            number("tax_rate"),
            number("total_price"),
            createdAtColumn(),
        },
        {{"sale_bill_id"}, {"item_id"}, {"batch_id"}});

    TableDef salesReturns = table("sales_returns",
        {
            idColumn(),
            companyColumn(),
            text("return_number"),
            keeps("party_id", "parties"),
            timestamp("return_date"),
            number("total_amount"),
            number("sub_total"),
            number("tax_amount"),
            number("tax_percentage"),
            number("discount_amount"),
            text("notes"),
            createdAtColumn(),
        },
        {{"company_id", "return_date"}, {"party_id"}});

    TableDef salesReturnItems = table("sales_return_items",
        {
            idColumn(),
            parentColumn("return_id", "sales_returns"),
            keeps("item_id", "items"),
            keeps("batch_id", "batches"),
            number("quantity"),
            number("sale_price"),
            number("tax_rate"),
            number("tax_amount"),
            number("total_amount"),
            createdAtColumn(),
        },
        {{"return_id"}, {"item_id"}, {"batch_id"}});

    return {saleBills, saleBillItems, salesReturns, salesReturnItems};
}

} // namespace sorvik::backend::schema
