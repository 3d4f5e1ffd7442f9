#pragma once

#include "core/number_reader.h"

// How the invoice and credit-note editors read their number fields: the
// name each message gives and the range each accepts.
namespace sorvik::sales {

NumberField discountField();  // "Discount", empty is 0
NumberField paidQtyField();   // "Paid Qty", empty is 1
NumberField freeQtyField();   // "Free Qty", empty is 0
NumberField unitPriceField(); // "Unit Price", empty is 0
NumberField mrpField();       // "MRP", empty is 0
NumberField returnQtyField(); // "Quantity", empty is 1

} // namespace sorvik::sales
