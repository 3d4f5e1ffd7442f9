#include "core/records/batch.h"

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
    static const FixedKeys keys(
        { QStringLiteral("company_id"), QStringLiteral("item_id"), QStringLiteral("batch_no"),
            QStringLiteral("mrp"), QStringLiteral("sale_price"), QStringLiteral("purchase_price"),
            QStringLiteral("batch_stock"), QStringLiteral("expiry_date"), QStringLiteral("id") });
    QJsonObject row = keys.row({ companyId, itemId, batchNo, numberOrNull(mrp), numberOrNull(salePrice),
        numberOrNull(purchasePrice), batchStock.toStored(), textOrNull(expiryDate),
        id.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(id) });
    // Size and colour only where the business keeps them: a write of another
    // kind of batch leaves those columns as they are.
    if (size)
        row.insert(QStringLiteral("size"), *size);
    if (color)
        row.insert(QStringLiteral("color"), *color);
    return row;
}

} // namespace sorvik::records
