#include "backend/schema/item_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> inventoryTables()
{
    using Items = columns::Items;
    using Batches = columns::Batches;
    // The HSN code lives in hsn_code alone. The purchase save tries hsn_sac,
    // then hsn, then hsn_code: both aliases must stay absent so that the
    // code lands where every other screen reads it. The export's optional
    // batch_number and expiry_date are not item columns either: batches
    // hold them.
    TableDef items = table(Items::table,
        {
            idColumn(),
            companyColumn(),
            text(Items::userId),
            text(Items::name),
            text(Items::category),
            text(Items::hsnCode),
            number(Items::gstRate),
            boolean(Items::taxIncluded),
            number(Items::defaultMrp),
            number(Items::salePrice),
            number(Items::purchasePrice),
            boolean(Items::trackInventory),
            text(Items::sku),
            text(Items::size),
            number(Items::weight),
            text(Items::unit),
            number(Items::currentStock).defaultsTo(0.0),
            number(Items::minimumStockQuantity),
            createdAtColumn(),
        },
        { { Items::companyId, Items::name }, { Items::companyId, Items::createdAt } });

    // An item's batches go with it (the product list deletes only the item
    // row and its undo puts the batches back); document lines still refuse
    // the delete through their own references to the item and the batch.
    TableDef batches = table(Batches::table,
        {
            idColumn(),
            companyColumn(),
            text(Batches::itemId).required().refersTo(Items::table, OnDelete::Cascade),
            text(Batches::batchNo),
            number(Batches::mrp),
            number(Batches::salePrice),
            number(Batches::purchasePrice),
            number(Batches::batchStock).defaultsTo(0.0),
            timestamp(Batches::expiryDate), // local midnight of the month's first day
            text(Batches::size),
            text(Batches::color),
            createdAtColumn(),
        },
        { { Batches::itemId, Batches::createdAt }, { Batches::companyId, Batches::expiryDate },
            { Batches::companyId, Batches::createdAt } });

    return { items, batches };
}

} // namespace sorvik::backend::schema
