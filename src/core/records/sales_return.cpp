/*
 * Converts credit notes and their returned lines from JSON rows to structs and from structs to
 * JSON rows. The record_fields helpers do the reading, so texts are taken leniently while a
 * malformed figure stops the whole conversion with an exception. A converted struct can be written
 * back, but not always to an identical row: defaults taken on reading are written out as real
 * values.
 */
#include "core/records/sales_return.h"

#include "backend/schema/sales_columns.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

namespace {

using SalesReturnColumns = backend::columns::SalesReturns;
using SalesReturnLineColumns = backend::columns::SalesReturnItems;

} // namespace

SalesReturn SalesReturn::fromRecord(const QJsonObject &row)
{
    SalesReturn note;
    note.id = textField(row, SalesReturnColumns::id);
    note.companyId = optionalTextField(row, SalesReturnColumns::companyId);
    note.returnNumber = textField(row, SalesReturnColumns::returnNumber);
    note.partyId = optionalTextField(row, SalesReturnColumns::partyId);
    note.returnDate = textField(row, SalesReturnColumns::returnDate);
    // A row without a total reads just like one with a stored 0, and toRecord writes 0 for both.
    note.totalAmount = moneyField(row, SalesReturnColumns::totalAmount);
    // Nothing is kept as nothing here, so an older note without a subtotal is written back with
    // null, not 0.
    note.subTotal = optionalMoneyField(row, SalesReturnColumns::subTotal);
    note.taxAmount = moneyField(row, SalesReturnColumns::taxAmount);
    note.taxPercentage = decimalField(row, SalesReturnColumns::taxPercentage);
    note.discountAmount = moneyField(row, SalesReturnColumns::discountAmount);
    note.notes = textField(row, SalesReturnColumns::notes);
    return note;
}

QJsonObject SalesReturn::toRecord() const
{
    QJsonObject row {
        { SalesReturnColumns::returnNumber, returnNumber },
        { SalesReturnColumns::partyId, textOrNull(partyId) },
        { SalesReturnColumns::returnDate, returnDate },
        { SalesReturnColumns::totalAmount, totalAmount.toStored() },
        { SalesReturnColumns::subTotal, moneyOrNull(subTotal) },
        { SalesReturnColumns::taxAmount, taxAmount.toStored() },
        { SalesReturnColumns::taxPercentage, taxPercentage.toStored() },
        { SalesReturnColumns::discountAmount, discountAmount.toStored() },
        { SalesReturnColumns::notes, notes },
    };
    // The id and the company are added after the fixed columns because they may be absent
    // altogether; null would be a value of its own.
    if (!id.isEmpty())
        row.insert(SalesReturnColumns::id, id);
    if (companyId)
        row.insert(SalesReturnColumns::companyId, *companyId);
    return row;
}

SalesReturnItem SalesReturnItem::fromRecord(const QJsonObject &row)
{
    // With quantity "2", sale price 50 and no total, the line holds 2, 50 and nothing. toRecord
    // then writes null for the total, not 100.
    SalesReturnItem line;
    line.id = textField(row, SalesReturnLineColumns::id);
    line.returnId = textField(row, SalesReturnLineColumns::returnId);
    line.itemId = optionalTextField(row, SalesReturnLineColumns::itemId);
    line.batchId = optionalTextField(row, SalesReturnLineColumns::batchId);
    line.quantity = decimalField(row, SalesReturnLineColumns::quantity);
    // A missing price reads as zero, unlike SaleLine::salePrice, which keeps it as nothing.
    line.salePrice = decimalField(row, SalesReturnLineColumns::salePrice);
    line.taxRate = decimalField(row, SalesReturnLineColumns::taxRate);
    line.taxAmount = moneyField(row, SalesReturnLineColumns::taxAmount);
    line.totalAmount = optionalMoneyField(row, SalesReturnLineColumns::totalAmount);
    return line;
}

QJsonObject SalesReturnItem::toRecord() const
{
    QJsonObject row {
        { SalesReturnLineColumns::returnId, returnId },
        { SalesReturnLineColumns::itemId, textOrNull(itemId) },
        { SalesReturnLineColumns::batchId, textOrNull(batchId) },
        { SalesReturnLineColumns::quantity, quantity.toStored() },
        { SalesReturnLineColumns::salePrice, salePrice.toStored() },
        { SalesReturnLineColumns::taxRate, taxRate.toStored() },
        { SalesReturnLineColumns::taxAmount, taxAmount.toStored() },
        { SalesReturnLineColumns::totalAmount, moneyOrNull(totalAmount) },
    };
    if (!id.isEmpty())
        row.insert(SalesReturnLineColumns::id, id);
    return row;
}

} // namespace sorvik::records
