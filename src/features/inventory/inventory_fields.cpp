/*
 * Builds the limits for the inventory's number inputs; emptyAsZero can wrap any of them to make an
 * input optional.
 */
#include "features/inventory/inventory_fields.h"

namespace sorvik::inventory {

NumberField unitPriceField(const QString &name)
{
    NumberField field;
    field.name = name;
    field.maximum = Decimal::fromInt(1000000000);
    field.maxDecimals = 3;
    return field;
}

NumberField taxRateField(const QString &name)
{
    NumberField field;
    field.name = name;
    field.maximum = Decimal::fromInt(100);
    return field;
}

NumberField stockQuantityField(const QString &name)
{
    NumberField field;
    field.name = name;
    field.maximum = Decimal::fromInt(1000000);
    field.maxDecimals = 3;
    return field;
}

NumberField emptyAsZero(NumberField field)
{
    // The argument is a copy, so a field the caller keeps is not changed.
    field.whenEmpty = Decimal();
    return field;
}

} // namespace sorvik::inventory
