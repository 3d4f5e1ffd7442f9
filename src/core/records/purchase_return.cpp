#include "core/records/purchase_return.h"

#include "core/records/record_fields.h"

namespace sorvik::records {

PurchaseReturn PurchaseReturn::fromRecord(const QJsonObject &row)
{
    PurchaseReturn note;
    note.id = textField(row, QStringLiteral("id"));
    note.companyId = optionalTextField(row, QStringLiteral("company_id"));
    note.returnNumber = textField(row, QStringLiteral("return_number"));
    note.partyId = optionalTextField(row, QStringLiteral("party_id"));
    note.returnDate = textField(row, QStringLiteral("return_date"));
    note.totalAmount = moneyField(row, QStringLiteral("total_amount"));
    note.subTotal = optionalMoneyField(row, QStringLiteral("sub_total"));
    note.taxAmount = moneyField(row, QStringLiteral("tax_amount"));
    note.taxPercentage = decimalField(row, QStringLiteral("tax_percentage"));
    note.discountAmount = moneyField(row, QStringLiteral("discount_amount"));
    note.notes = textField(row, QStringLiteral("notes"));
    return note;
}

QJsonObject PurchaseReturn::toRecord() const
{
    QJsonObject row {
        { QStringLiteral("return_number"), returnNumber },
        { QStringLiteral("party_id"), textOrNull(partyId) },
        { QStringLiteral("return_date"), returnDate },
        { QStringLiteral("total_amount"), totalAmount.toStored() },
        { QStringLiteral("sub_total"), moneyOrNull(subTotal) },
        { QStringLiteral("tax_amount"), taxAmount.toStored() },
        { QStringLiteral("tax_percentage"), taxPercentage.toStored() },
        { QStringLiteral("discount_amount"), discountAmount.toStored() },
        { QStringLiteral("notes"), notes },
    };
    if (!id.isEmpty())
        row.insert(QStringLiteral("id"), id);
    if (companyId)
        row.insert(QStringLiteral("company_id"), *companyId);
    return row;
}

PurchaseReturnItem PurchaseReturnItem::fromRecord(const QJsonObject &row)
{
    PurchaseReturnItem line;
    line.id = textField(row, QStringLiteral("id"));
    line.returnId = textField(row, QStringLiteral("return_id"));
    line.itemId = optionalTextField(row, QStringLiteral("item_id"));
    line.batchId = optionalTextField(row, QStringLiteral("batch_id"));
    line.quantity = decimalField(row, QStringLiteral("quantity"));
    line.purchasePrice = decimalField(row, QStringLiteral("purchase_price"));
    line.taxRate = decimalField(row, QStringLiteral("tax_rate"));
    line.taxAmount = moneyField(row, QStringLiteral("tax_amount"));
    line.totalAmount = optionalMoneyField(row, QStringLiteral("total_amount"));
    return line;
}

QJsonObject PurchaseReturnItem::toRecord() const
{
    QJsonObject row {
        { QStringLiteral("return_id"), returnId },
        { QStringLiteral("item_id"), textOrNull(itemId) },
        { QStringLiteral("batch_id"), textOrNull(batchId) },
        { QStringLiteral("quantity"), quantity.toStored() },
        { QStringLiteral("purchase_price"), purchasePrice.toStored() },
        { QStringLiteral("tax_rate"), taxRate.toStored() },
        { QStringLiteral("tax_amount"), taxAmount.toStored() },
        { QStringLiteral("total_amount"), moneyOrNull(totalAmount) },
    };
    if (!id.isEmpty())
        row.insert(QStringLiteral("id"), id);
    return row;
}

} // namespace sorvik::records
