/*
 * Reads back what a stored document did, so that it can be undone or compared. The column lists
 * and the readers belong together: a field read by fromRecord or movedBy must also be selected by
 * the matching list. The kind decides whether free units count and which way stock moved.
 */
#include "core/documents/stored_document.h"

#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/records/record_fields.h"

namespace sorvik::documents {

namespace {

// Every kind names its header's and its lines' columns as invoices do.
using StoredBills = backend::columns::SaleBills;
using StoredLines = backend::columns::SaleBillItems;

} // namespace

StoredHeader StoredHeader::fromRecord(const backend::Record &row)
{
    StoredHeader header;
    // A header without a party gives "", so callers need not handle a null.
    header.partyId = records::optionalTextField(row, StoredBills::partyId).value_or(QString());
    header.total = records::moneyField(row, StoredBills::totalAmount);
    return header;
}

QString storedHeaderColumns()
{
    return backend::selectList({ StoredBills::partyId, StoredBills::totalAmount });
}

QString storedLineColumns(const DocumentKind &kind)
{
    QStringList columns { StoredLines::itemId, StoredLines::batchId, StoredLines::quantity };
    if (kind.linesCarryFreeQuantity)
        columns << StoredLines::freeQuantity;
    return backend::selectList(columns);
}

// An invoice line of 3 with 1 free gives 4 units, and its Minus sign makes the move -4. A missing
// item or batch id becomes "".
stock::StockMove movedBy(const DocumentKind &kind, const backend::Record &line)
{
    Decimal units = records::decimalField(line, StoredLines::quantity);
    if (kind.linesCarryFreeQuantity)
        units = units + records::decimalField(line, StoredLines::freeQuantity);
    return stock::StockMove { records::optionalTextField(line, StoredLines::itemId).value_or(QString()),
        records::optionalTextField(line, StoredLines::batchId).value_or(QString()),
        applied(kind.stock, units), kind.linesReceiveGoods };
}

} // namespace sorvik::documents
