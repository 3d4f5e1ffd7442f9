/*
 * Builds the number fields of document lines and bills, each with its name, its upper limit and
 * the value an empty entry stands for. The public functions share two builders: field sets those
 * three, and threePlaces then allows three decimals. Each call returns a new value, so changing
 * one leaves the others alone.
 */
#include "core/documents/document_number_fields.h"

namespace sorvik::documents {

namespace {

// Constants, not globals built at start-up: other files' start-up code reads
// these fields before this file's globals would be built.
constexpr Decimal kMaxRate = Decimal::fromUnits(100 * Decimal::kScale);

NumberField field(const char *name, Decimal maximum, Decimal whenEmpty)
{
    NumberField f;
    f.name = QString::fromUtf8(name);
    f.maximum = maximum;
    f.whenEmpty = whenEmpty;
    return f;
}

NumberField threePlaces(NumberField f)
{
    f.maxDecimals = 3;
    return f;
}

constexpr Decimal kZero;
// fromUnits takes scaled units, so kScale units make 1, just as 100 * kScale makes the rate limit
// of 100.
constexpr Decimal kOne = Decimal::fromUnits(Decimal::kScale);

} // namespace

NumberField discountField()
{
    return field("Discount", kMaxAmount, kZero);
}
NumberField paidQtyField()
{
    return threePlaces(field("Paid Qty", kMaxQuantity, kOne));
}
NumberField freeQtyField()
{
    return threePlaces(field("Free Qty", kMaxQuantity, kZero));
}
NumberField unitPriceField()
{
    return threePlaces(field("Unit Price", kMaxAmount, kZero));
}
NumberField mrpField()
{
    return threePlaces(field("MRP", kMaxAmount, kZero));
}
NumberField returnQtyField()
{
    return threePlaces(field("Quantity", kMaxQuantity, kOne));
}
NumberField gstRateField()
{
    return field("GST %", kMaxRate, kZero);
}
NumberField billTaxField()
{
    return field("Global Bill Tax", kMaxRate, kZero);
}

NumberField receivedPaidQtyField()
{
    return threePlaces(field("Paid Qty", kMaxQuantity, kOne));
}
NumberField receivedFreeQtyField()
{
    return threePlaces(field("Free Qty", kMaxQuantity, kZero));
}

NumberField purchasePriceField()
{
    NumberField f = threePlaces(field("Purchase Price", kMaxAmount, kZero));
    // field() always sets a value for an empty entry, so the zero passed above is taken out again;
    // without this an empty price would read as 0 instead of being refused.
    f.whenEmpty.reset();
    return f;
}

NumberField debitQtyField()
{
    return threePlaces(field("Return Qty", kMaxQuantity, kOne));
}
NumberField debitPriceField()
{
    return threePlaces(field("Purchase Price", kMaxAmount, kZero));
}

} // namespace sorvik::documents
