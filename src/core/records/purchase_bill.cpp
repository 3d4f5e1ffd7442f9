/*
 * Converts purchase bills and their received lines between typed values and stored rows. A bill's
 * row is built key by key, while a line's is filled from a shared blank, since one bill may bring
 * many lines. Both leave out the ids that are not set, so the same toRecord serves a new row and a
 * change to a stored one. Totals are carried as stored and not worked out again from the lines.
 */
#include "core/records/purchase_bill.h"

#include "backend/schema/purchase_columns.h"
#include "core/records/fixed_keys.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

namespace {

using PurchaseBillColumns = backend::columns::PurchaseBills;
using PurchaseLineColumns = backend::columns::PurchaseBillItems;

} // namespace

PurchaseBill PurchaseBill::fromRecord(const QJsonObject &row)
{
    PurchaseBill bill;
    bill.id = textField(row, PurchaseBillColumns::id);
    bill.companyId = optionalTextField(row, PurchaseBillColumns::companyId);
    bill.userId = optionalTextField(row, PurchaseBillColumns::userId);
    bill.partyId = optionalTextField(row, PurchaseBillColumns::partyId);
    bill.billNumber = textField(row, PurchaseBillColumns::billNumber);
    // Only the date is kept, so writing the bill back stores it without a time of day.
    bill.billDate = datePart(row, PurchaseBillColumns::billDate);
    bill.totalAmount = moneyField(row, PurchaseBillColumns::totalAmount);
    bill.taxAmount = moneyField(row, PurchaseBillColumns::taxAmount);
    bill.taxPercentage = decimalField(row, PurchaseBillColumns::taxPercentage);
    bill.discountAmount = moneyField(row, PurchaseBillColumns::discountAmount);
    bill.notes = textField(row, PurchaseBillColumns::notes);
    return bill;
}

QJsonObject PurchaseBill::toRecord() const
{
    // These eight keys are in each row written, with an unset party as null. A bill changed and
    // written back must therefore have been read with all of them, or the fields left unread would
    // overwrite what is stored.
    QJsonObject row {
        { PurchaseBillColumns::partyId, textOrNull(partyId) },
        { PurchaseBillColumns::billNumber, billNumber },
        { PurchaseBillColumns::billDate, billDate },
        { PurchaseBillColumns::totalAmount, totalAmount.toStored() },
        { PurchaseBillColumns::taxAmount, taxAmount.toStored() },
        { PurchaseBillColumns::taxPercentage, taxPercentage.toStored() },
        { PurchaseBillColumns::discountAmount, discountAmount.toStored() },
        { PurchaseBillColumns::notes, notes },
    };
    // Inserting an undefined value into a QJsonObject removes the key, so an unset id, company or
    // user does not appear in the row, not even as null.
    row.insert(PurchaseBillColumns::id, idOrLeftOut(id));
    // A bill read by fromRecord holds the company and user its row had, and writes them again
    // unless the caller clears them first.
    row.insert(PurchaseBillColumns::companyId, textOrLeftOut(companyId));
    row.insert(PurchaseBillColumns::userId, textOrLeftOut(userId));
    return row;
}

PurchaseLine PurchaseLine::fromRecord(const QJsonObject &row)
{
    PurchaseLine line;
    line.id = textField(row, PurchaseLineColumns::id);
    line.companyId = optionalTextField(row, PurchaseLineColumns::companyId);
    line.purchaseBillId = textField(row, PurchaseLineColumns::purchaseBillId);
    line.itemId = optionalTextField(row, PurchaseLineColumns::itemId);
    line.batchId = optionalTextField(row, PurchaseLineColumns::batchId);
    line.batchNo = optionalTextField(row, PurchaseLineColumns::batchNo);
    // Paid and free quantities stay apart because the price applies to the paid ones alone: 10
    // paid and 2 free at 50 cost 500, yet units() brings 12 into stock.
    line.quantity = decimalField(row, PurchaseLineColumns::quantity);
    line.freeQuantity = decimalField(row, PurchaseLineColumns::freeQuantity);
    line.purchasePrice = decimalField(row, PurchaseLineColumns::purchasePrice);
    line.taxRate = decimalField(row, PurchaseLineColumns::taxRate);
    line.totalPrice = moneyField(row, PurchaseLineColumns::totalPrice);
    line.expiryDate = optionalTextField(row, PurchaseLineColumns::expiryDate);
    return line;
}

QJsonObject PurchaseLine::toRecord() const
{
    // Built on the first call and reused. A new column needs its key here and its value below at
    // the same place: the twelve pairs are matched by position, and only an assertion in debug
    // builds checks that the counts agree.
    static const FixedKeys keys(
        { PurchaseLineColumns::purchaseBillId, PurchaseLineColumns::itemId, PurchaseLineColumns::batchId,
            PurchaseLineColumns::batchNo, PurchaseLineColumns::quantity, PurchaseLineColumns::freeQuantity,
            PurchaseLineColumns::purchasePrice, PurchaseLineColumns::taxRate, PurchaseLineColumns::totalPrice,
            PurchaseLineColumns::expiryDate, PurchaseLineColumns::id, PurchaseLineColumns::companyId });
    // Null and left out differ here: an unset item, batch or expiry date is stored as null, while
    // an unset id or company takes its key out. A new line with neither id nor company gives a row
    // of ten keys.
    return keys.row({ purchaseBillId, textOrNull(itemId), textOrNull(batchId), textOrNull(batchNo),
        quantity.toStored(), freeQuantity.toStored(), purchasePrice.toStored(), taxRate.toStored(),
        totalPrice.toStored(), textOrNull(expiryDate), idOrLeftOut(id), textOrLeftOut(companyId) });
}

} // namespace sorvik::records
