#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

// As with sales: lines go with their document and keep the item and batch
// they name; documents keep their supplier. No two bills of a company share
// a number (compared exactly, case included); the save tests it first for
// its own message, the key catches two saves that race.
QList<TableDef> purchaseTables()
{
    using Bills = columns::PurchaseBills;
    using BillItems = columns::PurchaseBillItems;
    using Returns = columns::PurchaseReturns;
    using ReturnItems = columns::PurchaseReturnItems;
    using columns::Batches;
    using columns::Items;
    using columns::Parties;

    TableDef purchaseBills = table(Bills::table,
        {
            idColumn(),
            companyColumn(),
            text(Bills::userId),
            keeps(Bills::partyId, Parties::table),
            text(Bills::billNumber),
            date(Bills::billDate), // the date alone
            number(Bills::totalAmount),
            number(Bills::taxAmount),
            number(Bills::taxPercentage),
            number(Bills::discountAmount),
            text(Bills::notes),
            createdAtColumn(),
        },
        { { Bills::companyId, Bills::billDate }, { Bills::companyId, Bills::createdAt }, { Bills::partyId } },
        { { Bills::companyId, Bills::billNumber } });

    TableDef purchaseBillItems = table(BillItems::table,
        {
            idColumn(),
            companyColumn(),
            parentColumn(BillItems::purchaseBillId, Bills::table),
            keeps(BillItems::itemId, Items::table),
            keeps(BillItems::batchId, Batches::table),
            text(BillItems::batchNo), // as entered; may differ from the batch's own
            number(BillItems::quantity),
            number(BillItems::freeQuantity).defaultsTo(0.0),
            number(BillItems::purchasePrice),
            number(BillItems::taxRate),
            number(BillItems::totalPrice),
            timestamp(BillItems::expiryDate),
            createdAtColumn(),
        },
        { { BillItems::purchaseBillId }, { BillItems::itemId }, { BillItems::batchId },
            { BillItems::companyId } });

    TableDef purchaseReturns = returnNotesTable<Returns>();

    TableDef purchaseReturnItems = table(ReturnItems::table,
        {
            idColumn(),
            parentColumn(ReturnItems::returnId, Returns::table),
            keeps(ReturnItems::itemId, Items::table),
            keeps(ReturnItems::batchId, Batches::table),
            number(ReturnItems::quantity),
            number(ReturnItems::purchasePrice),
            number(ReturnItems::taxRate),
            number(ReturnItems::taxAmount),
            number(ReturnItems::totalAmount),
            createdAtColumn(),
        },
        { { ReturnItems::returnId }, { ReturnItems::itemId }, { ReturnItems::batchId } });

    return { purchaseBills, purchaseBillItems, purchaseReturns, purchaseReturnItems };
}

} // namespace sorvik::backend::schema
