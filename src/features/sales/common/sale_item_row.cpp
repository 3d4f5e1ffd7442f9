#include "features/sales/common/sale_item_row.h"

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
    static const QList<Decimal> rates { Decimal::fromInt(0), Decimal::fromInt(5), Decimal::fromInt(12),
        Decimal::fromInt(18), Decimal::fromInt(28) };
    return rates;
}

} // namespace sorvik::sales
