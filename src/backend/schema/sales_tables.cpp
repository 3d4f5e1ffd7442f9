/*
 * Describes the sale bill and credit note tables, each a document header with its lines, as plain
 * definitions and returns them in one list. The column builders give every reference its delete
 * rule: a company or a document takes its rows with it, while a party, item or batch cannot be
 * deleted as long as a row names it. Headers are listed before their lines, because a line
 * references its header.
 */
#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

// Lines are reached through their document and go with it (the company and
// date they carry since step 4 are copies of their document's). A line
// keeps the item and batch it names from being deleted, and a document
// keeps its party.
QList<TableDef> salesTables()
{
    using Bills = columns::SaleBills;
    using BillItems = columns::SaleBillItems;
    using Returns = columns::SalesReturns;
    using ReturnItems = columns::SalesReturnItems;

    // The party reference is not marked required(), so a bill can be stored without a party, and
    // such a bill holds back no party's deletion. Both indexes that start with the company serve
    // its bills in date order, one by bill date and one by creation time.
    TableDef saleBills = table(Bills::table,
        {
            idColumn(),
            companyColumn(),
            text(Bills::userId),
            keeps(Bills::partyId, columns::Parties::table),
            text(Bills::billNumber),
            timestamp(Bills::billDate), // local date and time
            number(Bills::totalAmount),
            number(Bills::taxAmount),
            number(Bills::taxPercentage),
            number(Bills::discountAmount),
            text(Bills::notes),
            createdAtColumn(),
        },
        { { Bills::companyId, Bills::billDate }, { Bills::companyId, Bills::createdAt },
            { Bills::partyId } });

    // Only the bill is required here; item and batch may be null. Free quantity is the one amount
    // with a default, so an insert that leaves it out stores 0. Each reference has its own index,
    // since deleting a bill, item or batch has to look for the lines naming it.
    TableDef saleBillItems = table(BillItems::table,
        {
            idColumn(),
            parentColumn(BillItems::saleBillId, Bills::table),
            keeps(BillItems::itemId, columns::Items::table),
            keeps(BillItems::batchId, columns::Batches::table),
            number(BillItems::quantity),
            number(BillItems::freeQuantity).defaultsTo(0.0),
            number(BillItems::salePrice),
            number(BillItems::taxRate),
            number(BillItems::totalPrice),
            createdAtColumn(),
        },
        { { BillItems::saleBillId }, { BillItems::itemId }, { BillItems::batchId } });

    // The header's columns come from the shared template, so a column added there reaches every
    // kind of return note built from it.
    TableDef salesReturns = returnNotesTable<Returns>();

    TableDef salesReturnItems = table(ReturnItems::table,
        {
            idColumn(),
            parentColumn(ReturnItems::returnId, Returns::table),
            keeps(ReturnItems::itemId, columns::Items::table),
            keeps(ReturnItems::batchId, columns::Batches::table),
            number(ReturnItems::quantity),
            number(ReturnItems::salePrice),
            number(ReturnItems::taxRate),
            number(ReturnItems::taxAmount),
            number(ReturnItems::totalAmount),
            createdAtColumn(),
        },
        { { ReturnItems::returnId }, { ReturnItems::itemId }, { ReturnItems::batchId } });

    // Keep each header ahead of its lines: the list's order promises that a referenced table comes
    // first.
    return { saleBills, saleBillItems, salesReturns, salesReturnItems };
}

} // namespace sorvik::backend::schema
