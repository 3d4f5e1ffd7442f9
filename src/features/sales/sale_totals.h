#pragma once

#include "features/sales/sale_item_row.h"

namespace sorvik::sales {

// The invoice's figures, unrounded: the screen shows them with two decimals,
// the save stores them as they are.
struct SaleTotals
{
    double subtotal = 0;
    double taxableAmount = 0;      // subtotal less the discount, never below 0
    double itemLevelTax = 0;       // each line's GST on its share of the discounted amount
    double globalTaxAmount = 0;    // the bill tax on the taxable amount
    double totalCalculatedTax = 0; // item-level plus bill tax
    double grandTotal = 0;
};

SaleTotals computeSaleTotals(const SaleItemRows &lines, double discount, double billTaxPercent);

} // namespace sorvik::sales
