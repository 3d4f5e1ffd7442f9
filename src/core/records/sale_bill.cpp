#include "core/records/sale_bill.h"

#include "core/records/record_fields.h"

namespace sorvik::records {

namespace {

void insertWhenSet(QJsonObject &row, const QString &column, const std::optional<QString> &value)
{
    if (value)
        row.insert(column, *value);
}

} // namespace

SaleBill SaleBill::fromRecord(const QJsonObject &row)
{
    SaleBill bill;
    bill.id = textField(row, QStringLiteral("id"));
    bill.companyId = optionalTextField(row, QStringLiteral("company_id"));
    bill.userId = optionalTextField(row, QStringLiteral("user_id"));
    bill.partyId = optionalTextField(row, QStringLiteral("party_id"));
    bill.billNumber = textField(row, QStringLiteral("bill_number"));
    bill.billDate = textField(row, QStringLiteral("bill_date"));
    bill.totalAmount = moneyField(row, QStringLiteral("total_amount"));
    bill.taxAmount = moneyField(row, QStringLiteral("tax_amount"));
    bill.taxPercentage = decimalField(row, QStringLiteral("tax_percentage"));
    bill.discountAmount = moneyField(row, QStringLiteral("discount_amount"));
    bill.notes = textField(row, QStringLiteral("notes"));
    return bill;
}

QJsonObject SaleBill::toRecord() const
{
    QJsonObject row{
        {QStringLiteral("party_id"), textOrNull(partyId)},
        {QStringLiteral("bill_number"), billNumber},
        {QStringLiteral("bill_date"), billDate},
        {QStringLiteral("total_amount"), totalAmount.toStored()},
        {QStringLiteral("tax_amount"), taxAmount.toStored()},
        {QStringLiteral("tax_percentage"), taxPercentage.toStored()},
        {QStringLiteral("discount_amount"), discountAmount.toStored()},
        {QStringLiteral("notes"), notes},
    };
    if (!id.isEmpty())
        row.insert(QStringLiteral("id"), id);
    insertWhenSet(row, QStringLiteral("company_id"), companyId);
    insertWhenSet(row, QStringLiteral("user_id"), userId);
    return row;
}

SaleLine SaleLine::fromRecord(const QJsonObject &row)
{
    SaleLine line;
    line.id = textField(row, QStringLiteral("id"));
    line.saleBillId = textField(row, QStringLiteral("sale_bill_id"));
    line.itemId = optionalTextField(row, QStringLiteral("item_id"));
    line.batchId = optionalTextField(row, QStringLiteral("batch_id"));
    line.quantity = decimalField(row, QStringLiteral("quantity"));
    line.freeQuantity = decimalField(row, QStringLiteral("free_quantity"));
    line.salePrice = optionalDecimalField(row, QStringLiteral("sale_price"));
    line.taxRate = decimalField(row, QStringLiteral("tax_rate"));
    line.totalPrice = moneyField(row, QStringLiteral("total_price"));
    return line;
}

QJsonObject SaleLine::toRecord() const
{
    QJsonObject row{
        {QStringLiteral("sale_bill_id"), saleBillId},
        {QStringLiteral("item_id"), textOrNull(itemId)},
        {QStringLiteral("batch_id"), textOrNull(batchId)},
        {QStringLiteral("quantity"), quantity.toStored()},
        {QStringLiteral("free_quantity"), freeQuantity.toStored()},
        {QStringLiteral("sale_price"), numberOrNull(salePrice)},
        {QStringLiteral("tax_rate"), taxRate.toStored()},
        {QStringLiteral("total_price"), totalPrice.toStored()},
    };
    if (!id.isEmpty())
        row.insert(QStringLiteral("id"), id);
    return row;
}

} // namespace sorvik::records
