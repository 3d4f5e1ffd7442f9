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
    batch.mrp = optionalNumberField(row, QStringLiteral("mrp"));
    batch.salePrice = optionalNumberField(row, QStringLiteral("sale_price"));
    batch.purchasePrice = optionalNumberField(row, QStringLiteral("purchase_price"));
    batch.batchStock = numberField(row, QStringLiteral("batch_stock"));
    batch.expiryDate = optionalTextField(row, QStringLiteral("expiry_date"));
    return batch;
}

QJsonObject Batch::toRecord() const
{
    QJsonObject row{
        {QStringLiteral("company_id"), companyId},
        {QStringLiteral("item_id"), itemId},
        {QStringLiteral("batch_no"), batchNo},
        {QStringLiteral("mrp"), numberOrNull(mrp)},
        {QStringLiteral("sale_price"), numberOrNull(salePrice)},
        {QStringLiteral("purchase_price"), numberOrNull(purchasePrice)},
        {QStringLiteral("batch_stock"), batchStock},
        {QStringLiteral("expiry_date"), textOrNull(expiryDate)},
    };
    if (!id.isEmpty())
        row.insert(QStringLiteral("id"), id);
    return row;
}

} // namespace sorvik::records
