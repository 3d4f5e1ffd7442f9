#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

// As with sales: lines go with their document and keep the item and batch
// they name; documents keep their supplier. No two bills of a company share
// a number (compared exactly, case included); the save tests it first for
// its own message, the key catches two saves that race.
QList<TableDef> purchaseTables()
{
    TableDef purchaseBills = table("purchase_bills",
        {
            idColumn(),
            companyColumn(),
            text("user_id"),
            keeps("party_id", "parties"),
            text("bill_number"),
            date("bill_date"), // the date alone
            number("total_amount"),
            number("tax_amount"),
            number("tax_percentage"),
            number("discount_amount"),
            text("notes"),
            createdAtColumn(),
        },
        { { "company_id", "bill_date" }, { "company_id", "created_at" }, { "party_id" } },
        { { "company_id", "bill_number" } });

    TableDef purchaseBillItems = table("purchase_bill_items",
        {
            idColumn(),
            companyColumn(),
            parentColumn("purchase_bill_id", "purchase_bills"),
            keeps("item_id", "items"),
            keeps("batch_id", "batches"),
            text("batch_no"), // as entered; may differ from the batch's own
            number("quantity"),
            number("free_quantity").defaultsTo(0.0),
            number("purchase_price"),
            number("tax_rate"),
            number("total_price"),
            timestamp("expiry_date"),
            createdAtColumn(),
        },
        { { "purchase_bill_id" }, { "item_id" }, { "batch_id" }, { "company_id" } });

    TableDef purchaseReturns = table("purchase_returns",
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
        { { "company_id", "return_date" }, { "party_id" } });

    TableDef purchaseReturnItems = table("purchase_return_items",
        {
            idColumn(),
            parentColumn("return_id", "purchase_returns"),
            keeps("item_id", "items"),
            keeps("batch_id", "batches"),
            number("quantity"),
            number("purchase_price"),
            number("tax_rate"),
            number("tax_amount"),
            number("total_amount"),
            createdAtColumn(),
        },
        { { "return_id" }, { "item_id" }, { "batch_id" } });

    return { purchaseBills, purchaseBillItems, purchaseReturns, purchaseReturnItems };
}

} // namespace sorvik::backend::schema
