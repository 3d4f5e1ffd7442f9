/*
 * Turns a stock batch into its stored row and back. Reading takes each column by name, while
 * writing fills a fixed set of keys by position and then adds size and colour if they are set. The
 * key list is built once and shared by later calls, since a save may write many batches.
 */
#include "core/records/batch.h"

#include "backend/schema/item_columns.h"
#include "core/records/fixed_keys.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

namespace {

using BatchColumns = backend::columns::Batches;

} // namespace

Batch Batch::fromRecord(const QJsonObject &row)
{
    Batch batch;
    batch.id = textField(row, BatchColumns::id);
    batch.companyId = textField(row, BatchColumns::companyId);
    batch.itemId = textField(row, BatchColumns::itemId);
    batch.batchNo = textField(row, BatchColumns::batchNo);
    batch.mrp = optionalDecimalField(row, BatchColumns::mrp);
    batch.salePrice = optionalDecimalField(row, BatchColumns::salePrice);
    batch.purchasePrice = optionalDecimalField(row, BatchColumns::purchasePrice);
    batch.batchStock = decimalField(row, BatchColumns::batchStock);
    batch.expiryDate = optionalTextField(row, BatchColumns::expiryDate);
    batch.size = optionalTextField(row, BatchColumns::size);
    batch.color = optionalTextField(row, BatchColumns::color);
    return batch;
}

QJsonObject Batch::toRecord() const
{
    // The order here is the contract with the values passed below: the nine keys and nine values
    // are paired by position alone, so swapping two prices in one list would store each under the
    // other's column without an error.
    static const FixedKeys keys({ BatchColumns::companyId, BatchColumns::itemId, BatchColumns::batchNo,
        BatchColumns::mrp, BatchColumns::salePrice, BatchColumns::purchasePrice, BatchColumns::batchStock,
        BatchColumns::expiryDate, BatchColumns::id });
    // The id stands in the list although a new batch has none: an undefined value makes FixedKeys
    // drop that key after the others are filled.
    QJsonObject row = keys.row({ companyId, itemId, batchNo, numberOrNull(mrp), numberOrNull(salePrice),
        numberOrNull(purchasePrice), batchStock.toStored(), textOrNull(expiryDate), idOrLeftOut(id) });
    // Size and colour only where the business keeps them: a write of another
    // kind of batch leaves those columns as they are.
    if (size)
        row.insert(BatchColumns::size, *size);
    if (color)
        row.insert(BatchColumns::color, *color);
    return row;
}

} // namespace sorvik::records
