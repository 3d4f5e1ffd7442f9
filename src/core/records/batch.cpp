#include "core/records/batch.h"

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
    QJsonObject row {
        { QStringLiteral("company_id"), companyId },
        { QStringLiteral("item_id"), itemId },
        { QStringLiteral("batch_no"), batchNo },
        { QStringLiteral("mrp"), numberOrNull(mrp) },
        { QStringLiteral("sale_price"), numberOrNull(salePrice) },
        { QStringLiteral("purchase_price"), numberOrNull(purchasePrice) },
        { QStringLiteral("batch_stock"), batchStock.toStored() },
        { QStringLiteral("expiry_date"), textOrNull(expiryDate) },
    };
    // Size and colour only where the business keeps them: a write of another
    // kind of batch leaves those columns as they are.
    if (size)
        row.insert(QStringLiteral("size"), *size);
    if (color)
        row.insert(QStringLiteral("color"), *color);
    if (!id.isEmpty())
        row.insert(QStringLiteral("id"), id);
    return row;
}

} // namespace sorvik::records
