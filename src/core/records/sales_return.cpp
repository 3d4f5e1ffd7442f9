#include "core/records/sales_return.h"

#include "backend/schema/sales_columns.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

namespace {

using Note = backend::columns::SalesReturns;
using NoteLine = backend::columns::SalesReturnItems;

} // namespace

SalesReturn SalesReturn::fromRecord(const QJsonObject &row)
{
    SalesReturn note;
    note.id = textField(row, Note::id);
    note.companyId = optionalTextField(row, Note::companyId);
    note.returnNumber = textField(row, Note::returnNumber);
    note.partyId = optionalTextField(row, Note::partyId);
    note.returnDate = textField(row, Note::returnDate);
    note.totalAmount = moneyField(row, Note::totalAmount);
    note.subTotal = optionalMoneyField(row, Note::subTotal);
    note.taxAmount = moneyField(row, Note::taxAmount);
    note.taxPercentage = decimalField(row, Note::taxPercentage);
    note.discountAmount = moneyField(row, Note::discountAmount);
    note.notes = textField(row, Note::notes);
    return note;
}

QJsonObject SalesReturn::toRecord() const
{
    QJsonObject row{
        {Note::returnNumber, returnNumber},
        {Note::partyId, textOrNull(partyId)},
        {Note::returnDate, returnDate},
        {Note::totalAmount, totalAmount.toStored()},
        {Note::subTotal, moneyOrNull(subTotal)},
        {Note::taxAmount, taxAmount.toStored()},
        {Note::taxPercentage, taxPercentage.toStored()},
        {Note::discountAmount, discountAmount.toStored()},
        {Note::notes, notes},
    };
    if (!id.isEmpty())
        row.insert(Note::id, id);
    if (companyId)
        row.insert(Note::companyId, *companyId);
    return row;
}

SalesReturnItem SalesReturnItem::fromRecord(const QJsonObject &row)
{
    SalesReturnItem line;
    line.id = textField(row, NoteLine::id);
    line.returnId = textField(row, NoteLine::returnId);
    line.itemId = optionalTextField(row, NoteLine::itemId);
    line.batchId = optionalTextField(row, NoteLine::batchId);
    line.quantity = decimalField(row, NoteLine::quantity);
    line.salePrice = decimalField(row, NoteLine::salePrice);
    line.taxRate = decimalField(row, NoteLine::taxRate);
    line.taxAmount = moneyField(row, NoteLine::taxAmount);
    line.totalAmount = optionalMoneyField(row, NoteLine::totalAmount);
    return line;
}

QJsonObject SalesReturnItem::toRecord() const
{
    QJsonObject row{
        {NoteLine::returnId, returnId},
        {NoteLine::itemId, textOrNull(itemId)},
        {NoteLine::batchId, textOrNull(batchId)},
        {NoteLine::quantity, quantity.toStored()},
        {NoteLine::salePrice, salePrice.toStored()},
        {NoteLine::taxRate, taxRate.toStored()},
        {NoteLine::taxAmount, taxAmount.toStored()},
        {NoteLine::totalAmount, moneyOrNull(totalAmount)},
    };
    if (!id.isEmpty())
        row.insert(NoteLine::id, id);
    return row;
}

} // namespace sorvik::records
