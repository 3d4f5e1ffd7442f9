#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> inventoryTables()
{
    // The HSN code lives in hsn_code alone. The purchase save tries hsn_sac,
    // then hsn, then hsn_code: both aliases must stay absent so that the
    // code lands where every other screen reads it. The export's optional
    // batch_number and expiry_date are not item columns either: batches
    // hold them.
    TableDef items = table("items",
        {
            idColumn(),
            companyColumn(),
            text("user_id"),
            text("name"),
            text("category"),
            text("hsn_code"),
            number("gst_rate"),
            boolean("tax_included"),
            number("default_mrp"),
            number("sale_price"),
            number("purchase_price"),
            boolean("track_inventory"),
            text("sku"),
            text("size"),
            number("weight"),
            text("unit"),
            number("current_stock").defaultsTo(0.0),
            number("minimum_stock_quantity"),
            createdAtColumn(),
        },
        {{"company_id", "name"}, {"company_id", "created_at"}});

    // An item's batches go with it (the product list deletes only the item
    // row and its undo puts the batches back); document lines still refuse
    // the delete through their own references to the item and the batch.
    TableDef batches = table("batches",
        {
            idColumn(),
            companyColumn(),
            text("item_id").required().refersTo("items", OnDelete::Cascade),
            text("batch_no"),
            number("mrp"),
            number("sale_price"),
            number("purchase_price"),
            number("batch_stock").defaultsTo(0.0),
            timestamp("expiry_date"), // local midnight of the month's first day
            text("size"),
            text("color"),
            createdAtColumn(),
        },
        {{"item_id", "created_at"}, {"company_id", "expiry_date"}, {"company_id", "created_at"}});

    return {items, batches};
}

} // namespace sorvik::backend::schema
