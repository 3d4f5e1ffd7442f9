/*
 * Turns stored debit note rows into typed structs and back, once for the note's header and once
 * for its lines. Reading goes column by column through the record_fields helpers, which settle
 * what a missing value becomes and throw on an unusable figure, so a bad row yields no struct at
 * all. Writing builds a fresh JSON object from the struct. Both directions share the same column
 * constants, so a new column has to be added to each of them.
 */
#include "core/records/purchase_return.h"

#include "backend/schema/purchase_return_columns.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

namespace {

using DebitNoteColumns = backend::columns::PurchaseReturns;
using DebitNoteLineColumns = backend::columns::PurchaseReturnItems;

} // namespace

PurchaseReturn PurchaseReturn::fromRecord(const QJsonObject &row)
{
    PurchaseReturn note;
    note.id = textField(row, DebitNoteColumns::id);
    note.companyId = optionalTextField(row, DebitNoteColumns::companyId);
    note.returnNumber = textField(row, DebitNoteColumns::returnNumber);
    note.partyId = optionalTextField(row, DebitNoteColumns::partyId);
    note.returnDate = textField(row, DebitNoteColumns::returnDate);
    note.totalAmount = moneyField(row, DebitNoteColumns::totalAmount);
    // A missing subtotal stays nothing, whereas a missing total, tax or discount reads as zero.
    // Keeping the two apart lets toRecord write null back instead of a made-up 0.
    note.subTotal = optionalMoneyField(row, DebitNoteColumns::subTotal);
    note.taxAmount = moneyField(row, DebitNoteColumns::taxAmount);
    note.taxPercentage = decimalField(row, DebitNoteColumns::taxPercentage);
    note.discountAmount = moneyField(row, DebitNoteColumns::discountAmount);
    note.notes = textField(row, DebitNoteColumns::notes);
    return note;
}

QJsonObject PurchaseReturn::toRecord() const
{
    // An unset party is written as null rather than skipped, so the row states openly that the
    // note has none.
    QJsonObject row {
        { DebitNoteColumns::returnNumber, returnNumber },
        { DebitNoteColumns::partyId, textOrNull(partyId) },
        { DebitNoteColumns::returnDate, returnDate },
        { DebitNoteColumns::totalAmount, totalAmount.toStored() },
        { DebitNoteColumns::subTotal, moneyOrNull(subTotal) },
        { DebitNoteColumns::taxAmount, taxAmount.toStored() },
        { DebitNoteColumns::taxPercentage, taxPercentage.toStored() },
        { DebitNoteColumns::discountAmount, discountAmount.toStored() },
        { DebitNoteColumns::notes, notes },
    };
    if (!id.isEmpty())
        row.insert(DebitNoteColumns::id, id);
    // Unlike the party, an unset company adds no key, so the row never carries a null company.
    if (companyId)
        row.insert(DebitNoteColumns::companyId, *companyId);
    return row;
}

PurchaseReturnItem PurchaseReturnItem::fromRecord(const QJsonObject &row)
{
    PurchaseReturnItem line;
    line.id = textField(row, DebitNoteLineColumns::id);
    line.returnId = textField(row, DebitNoteLineColumns::returnId);
    line.itemId = optionalTextField(row, DebitNoteLineColumns::itemId);
    line.batchId = optionalTextField(row, DebitNoteLineColumns::batchId);
    line.quantity = decimalField(row, DebitNoteLineColumns::quantity);
    line.purchasePrice = decimalField(row, DebitNoteLineColumns::purchasePrice);
    line.taxRate = decimalField(row, DebitNoteLineColumns::taxRate);
    line.taxAmount = moneyField(row, DebitNoteLineColumns::taxAmount);
    // Nothing and zero differ here: a stored 0 is a line total of zero, while null leaves the
    // total to quantity x price.
    line.totalAmount = optionalMoneyField(row, DebitNoteLineColumns::totalAmount);
    return line;
}

QJsonObject PurchaseReturnItem::toRecord() const
{
    QJsonObject row {
        { DebitNoteLineColumns::returnId, returnId },
        { DebitNoteLineColumns::itemId, textOrNull(itemId) },
        { DebitNoteLineColumns::batchId, textOrNull(batchId) },
        { DebitNoteLineColumns::quantity, quantity.toStored() },
        { DebitNoteLineColumns::purchasePrice, purchasePrice.toStored() },
        { DebitNoteLineColumns::taxRate, taxRate.toStored() },
        { DebitNoteLineColumns::taxAmount, taxAmount.toStored() },
        { DebitNoteLineColumns::totalAmount, moneyOrNull(totalAmount) },
    };
    // A new line has an empty id; leaving the key out keeps "" from being written as if it were
    // one.
    if (!id.isEmpty())
        row.insert(DebitNoteLineColumns::id, id);
    return row;
}

} // namespace sorvik::records
