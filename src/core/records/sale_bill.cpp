#include "core/records/sale_bill.h"

#include "backend/schema/sales_columns.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

namespace {

using Bill = backend::columns::SaleBills;
using Line = backend::columns::SaleBillItems;

void insertWhenSet(QJsonObject &row, const QString &column, const std::optional<QString> &value)
{
    if (value)
        row.insert(column, *value);
}

} // namespace

SaleBill SaleBill::fromRecord(const QJsonObject &row)
{
    SaleBill bill;
    bill.id = textField(row, Bill::id);
    bill.companyId = optionalTextField(row, Bill::companyId);
    bill.userId = optionalTextField(row, Bill::userId);
    bill.partyId = optionalTextField(row, Bill::partyId);
    bill.billNumber = textField(row, Bill::billNumber);
    bill.billDate = textField(row, Bill::billDate);
    bill.totalAmount = moneyField(row, Bill::totalAmount);
    bill.taxAmount = moneyField(row, Bill::taxAmount);
    bill.taxPercentage = decimalField(row, Bill::taxPercentage);
    bill.discountAmount = moneyField(row, Bill::discountAmount);
    bill.notes = textField(row, Bill::notes);
    return bill;
}

QJsonObject SaleBill::toRecord() const
{
    QJsonObject row{
        {Bill::partyId, textOrNull(partyId)},
        {Bill::billNumber, billNumber},
        {Bill::billDate, billDate},
        {Bill::totalAmount, totalAmount.toStored()},
        {Bill::taxAmount, taxAmount.toStored()},
        {Bill::taxPercentage, taxPercentage.toStored()},
        {Bill::discountAmount, discountAmount.toStored()},
        {Bill::notes, notes},
    };
    if (!id.isEmpty())
        row.insert(Bill::id, id);
    insertWhenSet(row, Bill::companyId, companyId);
    insertWhenSet(row, Bill::userId, userId);
    return row;
}

SaleLine SaleLine::fromRecord(const QJsonObject &row)
{
    SaleLine line;
    line.id = textField(row, Line::id);
    line.saleBillId = textField(row, Line::saleBillId);
    line.itemId = optionalTextField(row, Line::itemId);
    line.batchId = optionalTextField(row, Line::batchId);
    line.quantity = decimalField(row, Line::quantity);
    line.freeQuantity = decimalField(row, Line::freeQuantity);
    line.salePrice = optionalDecimalField(row, Line::salePrice);
    line.taxRate = decimalField(row, Line::taxRate);
    line.totalPrice = moneyField(row, Line::totalPrice);
    return line;
}

QJsonObject SaleLine::toRecord() const
{
    QJsonObject row{
        {Line::saleBillId, saleBillId},
        {Line::itemId, textOrNull(itemId)},
        {Line::batchId, textOrNull(batchId)},
        {Line::quantity, quantity.toStored()},
        {Line::freeQuantity, freeQuantity.toStored()},
        {Line::salePrice, numberOrNull(salePrice)},
        {Line::taxRate, taxRate.toStored()},
        {Line::totalPrice, totalPrice.toStored()},
    };
    if (!id.isEmpty())
        row.insert(Line::id, id);
    return row;
}

} // namespace sorvik::records
