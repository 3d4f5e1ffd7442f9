#include "features/sales/sale_totals.h"

#include <algorithm>

namespace sorvik::sales {

SaleTotals computeSaleTotals(const SaleItemRows &lines, double discount, double billTaxPercent)
{
    SaleTotals t;
    for (const SaleItemRow &line : lines)
        t.subtotal += line.totalPrice;

    t.taxableAmount = std::max(0.0, t.subtotal - discount);

    // The discount is spread over the lines in proportion to their amounts,
    // so each line pays GST on its discounted share.
    if (t.subtotal > 0) {
        const double share = t.taxableAmount / t.subtotal;
        for (const SaleItemRow &line : lines)
            t.itemLevelTax += share * line.totalPrice * (line.gstRate / 100.0);
    }

    t.globalTaxAmount = t.taxableAmount * (billTaxPercent / 100.0);
    t.totalCalculatedTax = t.itemLevelTax + t.globalTaxAmount;
    t.grandTotal = t.taxableAmount + t.totalCalculatedTax;
    return t;
}

} // namespace sorvik::sales
