#pragma once

#include "core/number_reader.h"

// How documents name their number fields and the range each accepts: the
// editors read typed figures with them, and the save checks every figure
// of its draft against the same ranges. Money and prices run from 0 to
// ₹100 crore, quantities to 10 lakh, rates from 0 to 100.
namespace sorvik::documents {

inline constexpr Decimal kMaxAmount = Decimal::fromUnits(1000000000LL * Decimal::kScale); // 100 crore
inline constexpr Decimal kMaxQuantity = Decimal::fromUnits(1000000LL * Decimal::kScale); // 10 lakh

NumberField discountField(); // "Discount", empty is 0
NumberField paidQtyField(); // "Paid Qty", empty is 1
NumberField freeQtyField(); // "Free Qty", empty is 0
NumberField unitPriceField(); // "Unit Price", empty is 0
NumberField mrpField(); // "MRP", empty is 0
NumberField returnQtyField(); // "Quantity", empty is 1
NumberField gstRateField(); // "GST %", a line's rate
NumberField billTaxField(); // "Global Bill Tax", the bill's rate

// Received goods carry three decimals.
NumberField receivedPaidQtyField(); // "Paid Qty", empty is 1
NumberField receivedFreeQtyField(); // "Free Qty", empty is 0
NumberField purchasePriceField(); // "Purchase Price", empty is refused

// Debit-note lines carry three decimals too.
NumberField debitQtyField(); // "Return Qty", empty is 1
NumberField debitPriceField(); // "Purchase Price", empty is 0

} // namespace sorvik::documents
