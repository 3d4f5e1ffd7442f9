/*
 * Maps sales invoice headers and their lines between JSON rows and typed structs. Reading pulls
 * each column through the record_fields helpers, whose exceptions pass straight to the caller.
 * Writing differs between the two types: the header builds its object pair by pair and then adds
 * the keys that are set, while a line hands a list of values to a key list that is kept between
 * calls.
 */
#include "core/records/sale_bill.h"

#include "backend/schema/sales_columns.h"
#include "core/records/fixed_keys.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

namespace {

using SaleBillColumns = backend::columns::SaleBills;
using SaleLineColumns = backend::columns::SaleBillItems;

// Leaves the key out when there is no value, where textOrNull would write null.
void insertWhenSet(QJsonObject &row, const QString &column, const std::optional<QString> &value)
{
    if (value)
        row.insert(column, *value);
}

} // namespace

SaleBill SaleBill::fromRecord(const QJsonObject &row)
{
    SaleBill bill;
    bill.id = textField(row, SaleBillColumns::id);
    bill.companyId = optionalTextField(row, SaleBillColumns::companyId);
    bill.userId = optionalTextField(row, SaleBillColumns::userId);
    bill.partyId = optionalTextField(row, SaleBillColumns::partyId);
    bill.billNumber = textField(row, SaleBillColumns::billNumber);
    bill.billDate = textField(row, SaleBillColumns::billDate);
    // A null or missing amount reads as zero, so toRecord writes 0 for it afterwards, not null.
    bill.totalAmount = moneyField(row, SaleBillColumns::totalAmount);
    bill.taxAmount = moneyField(row, SaleBillColumns::taxAmount);
    bill.taxPercentage = decimalField(row, SaleBillColumns::taxPercentage);
    bill.discountAmount = moneyField(row, SaleBillColumns::discountAmount);
    bill.notes = textField(row, SaleBillColumns::notes);
    return bill;
}

QJsonObject SaleBill::toRecord() const
{
    QJsonObject row {
        { SaleBillColumns::partyId, textOrNull(partyId) },
        { SaleBillColumns::billNumber, billNumber },
        { SaleBillColumns::billDate, billDate },
        { SaleBillColumns::totalAmount, totalAmount.toStored() },
        { SaleBillColumns::taxAmount, taxAmount.toStored() },
        { SaleBillColumns::taxPercentage, taxPercentage.toStored() },
        { SaleBillColumns::discountAmount, discountAmount.toStored() },
        { SaleBillColumns::notes, notes },
    };
    if (!id.isEmpty())
        row.insert(SaleBillColumns::id, id);
    // Company and user are added only when known, so a bill without them yields a row that says
    // nothing about either column, whereas an unset party is written as null.
    insertWhenSet(row, SaleBillColumns::companyId, companyId);
    insertWhenSet(row, SaleBillColumns::userId, userId);
    return row;
}

SaleLine SaleLine::fromRecord(const QJsonObject &row)
{
    SaleLine line;
    line.id = textField(row, SaleLineColumns::id);
    line.saleBillId = textField(row, SaleLineColumns::saleBillId);
    line.itemId = optionalTextField(row, SaleLineColumns::itemId);
    line.batchId = optionalTextField(row, SaleLineColumns::batchId);
    line.quantity = decimalField(row, SaleLineColumns::quantity);
    line.freeQuantity = decimalField(row, SaleLineColumns::freeQuantity);
    // Kept optional because a price of 0 and no price mean different things: 0 is a price of its
    // own, nothing defers to the batch. The free quantity has no such case and reads as zero when
    // missing.
    line.salePrice = optionalDecimalField(row, SaleLineColumns::salePrice);
    line.taxRate = decimalField(row, SaleLineColumns::taxRate);
    line.totalPrice = moneyField(row, SaleLineColumns::totalPrice);
    return line;
}

QJsonObject SaleLine::toRecord() const
{
    // Built once, on the first call, and reused for every later line.
    static const FixedKeys keys(
        { SaleLineColumns::saleBillId, SaleLineColumns::itemId, SaleLineColumns::batchId,
            SaleLineColumns::quantity, SaleLineColumns::freeQuantity, SaleLineColumns::salePrice,
            SaleLineColumns::taxRate, SaleLineColumns::totalPrice, SaleLineColumns::id });
    // Values carry no names and match the keys by position: the fourth value, quantity, belongs to
    // the fourth key. Adding, removing or moving a column must be done in both lists alike, or
    // figures land under the wrong column. The id comes last and is undefined while empty, which
    // marks it as left out.
    return keys.row(
        { saleBillId, textOrNull(itemId), textOrNull(batchId), quantity.toStored(), freeQuantity.toStored(),
            numberOrNull(salePrice), taxRate.toStored(), totalPrice.toStored(), idOrLeftOut(id) });
}

} // namespace sorvik::records
