#include "core/records/batch.h"

#include "backend/schema/item_columns.h"
#include "core/records/fixed_keys.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

Batch Batch::fromRecord(const QJsonObject &row)
{
    Batch batch;
    batch.id = textField(row, QStringLiteral("id"));
    batch.companyId = textField(row, QStringLiteral("company_id"));
    batch.itemId = textField(row, QStringLiteral("item_id"));
    batch.batchNo = textField(row, QStringLiteral("batch_no"));
    batch.mrp = optionalDecimalField(row, QStringLiteral("mrp"));
    batch.salePrice = optionalDecimalField(row, QStringLiteral("sale_price"));
    batch.purchasePrice = optionalDecimalField(row, QStringLiteral("purchase_price"));
    batch.batchStock = decimalField(row, QStringLiteral("batch_stock"));
    batch.expiryDate = optionalTextField(row, QStringLiteral("expiry_date"));
    batch.size = optionalTextField(row, QStringLiteral("size"));
    batch.color = optionalTextField(row, QStringLiteral("color"));
    return batch;
}

QJsonObject Batch::toRecord() const
{
    using Columns = backend::columns::Batches;
    static const FixedKeys keys({ Columns::companyId, Columns::itemId, Columns::batchNo, Columns::mrp,
        Columns::salePrice, Columns::purchasePrice, Columns::batchStock, Columns::expiryDate, Columns::id });
    QJsonObject row = keys.row({ companyId, itemId, batchNo, numberOrNull(mrp), numberOrNull(salePrice),
        numberOrNull(purchasePrice), batchStock.toStored(), textOrNull(expiryDate), idOrLeftOut(id) });
    // Size and colour only where the business keeps them: a write of another
    // kind of batch leaves those columns as they are.
    if (size)
        row.insert(QStringLiteral("size"), *size);
    if (color)
        row.insert(QStringLiteral("color"), *color);
    return row;
}

} // namespace sorvik::records
