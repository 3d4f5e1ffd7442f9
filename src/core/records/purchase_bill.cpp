#include "core/records/purchase_bill.h"

#include "backend/schema/purchase_columns.h"
#include "core/records/fixed_keys.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

PurchaseBill PurchaseBill::fromRecord(const QJsonObject &row)
{
    PurchaseBill bill;
    bill.id = textField(row, QStringLiteral("id"));
    bill.companyId = optionalTextField(row, QStringLiteral("company_id"));
    bill.userId = optionalTextField(row, QStringLiteral("user_id"));
    bill.partyId = optionalTextField(row, QStringLiteral("party_id"));
    bill.billNumber = textField(row, QStringLiteral("bill_number"));
    bill.billDate = datePart(row, QStringLiteral("bill_date"));
    bill.totalAmount = moneyField(row, QStringLiteral("total_amount"));
    bill.taxAmount = moneyField(row, QStringLiteral("tax_amount"));
    bill.taxPercentage = decimalField(row, QStringLiteral("tax_percentage"));
    bill.discountAmount = moneyField(row, QStringLiteral("discount_amount"));
    bill.notes = textField(row, QStringLiteral("notes"));
    return bill;
}

QJsonObject PurchaseBill::toRecord() const
{
    QJsonObject row {
        { QStringLiteral("party_id"), textOrNull(partyId) },
        { QStringLiteral("bill_number"), billNumber },
        { QStringLiteral("bill_date"), billDate },
        { QStringLiteral("total_amount"), totalAmount.toStored() },
        { QStringLiteral("tax_amount"), taxAmount.toStored() },
        { QStringLiteral("tax_percentage"), taxPercentage.toStored() },
        { QStringLiteral("discount_amount"), discountAmount.toStored() },
        { QStringLiteral("notes"), notes },
    };
    row.insert(QStringLiteral("id"), idOrLeftOut(id));
    row.insert(QStringLiteral("company_id"), textOrLeftOut(companyId));
    row.insert(QStringLiteral("user_id"), textOrLeftOut(userId));
    return row;
}

PurchaseLine PurchaseLine::fromRecord(const QJsonObject &row)
{
    PurchaseLine line;
    line.id = textField(row, QStringLiteral("id"));
    line.companyId = optionalTextField(row, QStringLiteral("company_id"));
    line.purchaseBillId = textField(row, QStringLiteral("purchase_bill_id"));
    line.itemId = optionalTextField(row, QStringLiteral("item_id"));
    line.batchId = optionalTextField(row, QStringLiteral("batch_id"));
    line.batchNo = optionalTextField(row, QStringLiteral("batch_no"));
    line.quantity = decimalField(row, QStringLiteral("quantity"));
    line.freeQuantity = decimalField(row, QStringLiteral("free_quantity"));
    line.purchasePrice = decimalField(row, QStringLiteral("purchase_price"));
    line.taxRate = decimalField(row, QStringLiteral("tax_rate"));
    line.totalPrice = moneyField(row, QStringLiteral("total_price"));
    line.expiryDate = optionalTextField(row, QStringLiteral("expiry_date"));
    return line;
}

QJsonObject PurchaseLine::toRecord() const
{
    using Columns = backend::columns::PurchaseBillItems;
    static const FixedKeys keys({ Columns::purchaseBillId, Columns::itemId, Columns::batchId,
        Columns::batchNo, Columns::quantity, Columns::freeQuantity, Columns::purchasePrice, Columns::taxRate,
        Columns::totalPrice, Columns::expiryDate, Columns::id, Columns::companyId });
    return keys.row({ purchaseBillId, textOrNull(itemId), textOrNull(batchId), textOrNull(batchNo),
        quantity.toStored(), freeQuantity.toStored(), purchasePrice.toStored(), taxRate.toStored(),
        totalPrice.toStored(), textOrNull(expiryDate), idOrLeftOut(id), textOrLeftOut(companyId) });
}

} // namespace sorvik::records
