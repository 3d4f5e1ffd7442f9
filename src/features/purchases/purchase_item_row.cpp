/*
 * Reduces bill rows to amounts and GST rates for the shared totals formula.
 */
#include "features/purchases/purchase_item_row.h"

namespace sorvik::purchases {

documents::DocumentTotals purchaseTotals(const PurchaseItemRows &rows, Money discount, Decimal billTaxPercent,
    bool discountEnabled, bool taxEnabled)
{
    QList<documents::TaxedAmount> amounts;
    amounts.reserve(rows.size());
    // Takes totalPrice as stored, so whoever changes quantity or price must also renew it.
    for (const PurchaseItemRow &row : rows)
        amounts.append(documents::TaxedAmount { row.totalPrice, row.gstRate });
    return documents::switchedTotals(amounts, discount, billTaxPercent, discountEnabled, taxEnabled);
}

} // namespace sorvik::purchases
