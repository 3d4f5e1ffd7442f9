#pragma once

#include "core/number_reader.h"

// The ranges of the inventory's number fields: prices up to 100 crore with
// three decimals, tax rates 0 to 100, stock quantities up to 10 lakh with
// three decimals.
namespace sorvik::inventory {

NumberField unitPriceField(const QString &name);
NumberField taxRateField(const QString &name);
NumberField stockQuantityField(const QString &name);

// The same field, reading an empty text as 0.
NumberField emptyAsZero(NumberField field);

} // namespace sorvik::inventory
