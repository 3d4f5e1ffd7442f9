/*
 * Adapts invoice lines to the shared document formula. Only totalPrice and gstRate are passed on,
 * so a changed quantity or price has no effect until the line's totalPrice is set again.
 */
#include "features/sales/common/sale_item_row.h"

#include "core/documents/typed_line.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

SaleTotals computeSaleTotals(const SaleItemRows &lines, Money discount, Decimal billTaxPercent)
{
    QList<documents::TaxedAmount> amounts;
    amounts.reserve(lines.size());
    for (const SaleItemRow &line : lines)
        amounts.append(documents::TaxedAmount { line.totalPrice, line.gstRate });
    return documents::computeDocumentTotals(amounts, discount, billTaxPercent);
}

const QList<Decimal> &gstRateChoices()
{
    return documents::lineGstRates();
}

} // namespace sorvik::sales
