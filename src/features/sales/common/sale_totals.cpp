/*
 * Computes line totals, line GST and the figures of a whole document. Products and quotients are
 * worked out in Exact and rounded to paisa once per figure, while sums and differences stay in
 * Money.
 */
#include "features/sales/common/sale_totals.h"

#include <algorithm>

namespace sorvik::sales {

namespace {

const Exact kHundred = Exact::whole(100);

Exact percent(Decimal rate)
{
    return Exact(rate) / kHundred;
}

} // namespace

Money lineTotal(Decimal quantity, Decimal unitPrice)
{
    return roundToPaisa(Exact(quantity) * Exact(unitPrice));
}

Money lineTax(const TaxedAmount &line)
{
    return roundToPaisa(Exact(line.amount) * percent(line.gstRate));
}

SaleTotals computeDocumentTotals(const QList<TaxedAmount> &lines, Money discount, Decimal billTaxPercent)
{
    SaleTotals t;
    for (const TaxedAmount &line : lines)
        t.subtotal += line.amount;

    // A discount above the subtotal is cut to it: 120 off 100 leaves 0 taxable, and the next line
    // records a discount of 100.
    t.taxableAmount = std::max(Money(), t.subtotal - discount);
    t.discount = t.subtotal - t.taxableAmount;

    // The discount is spread over the lines in proportion to their amounts,
    // so each line pays GST on its discounted share; the sum is rounded once.
    if (t.subtotal > Money()) {
        // Lines of 100 at 18% and 100 at 5% give 23 before discount; with 50 off, 23 * 150 / 200 =
        // 17.25. The guard above keeps the division from meeting a zero subtotal.
        Exact taxBeforeDiscount;
        for (const TaxedAmount &line : lines)
            taxBeforeDiscount = taxBeforeDiscount + Exact(line.amount) * percent(line.gstRate);
        t.itemLevelTax = roundToPaisa(taxBeforeDiscount * Exact(t.taxableAmount) / Exact(t.subtotal));
    }

    // Charged on the discounted amount without the line tax, so the two taxes do not compound.
    t.globalTaxAmount = roundToPaisa(Exact(t.taxableAmount) * percent(billTaxPercent));
    t.totalCalculatedTax = t.itemLevelTax + t.globalTaxAmount;
    t.grandTotal = t.taxableAmount + t.totalCalculatedTax;
    return t;
}

SaleTotals computeSaleTotals(const SaleItemRows &lines, Money discount, Decimal billTaxPercent)
{
    QList<TaxedAmount> amounts;
    amounts.reserve(lines.size());
    for (const SaleItemRow &line : lines)
        amounts.append(TaxedAmount{line.totalPrice, line.gstRate});
    return computeDocumentTotals(amounts, discount, billTaxPercent);
}

} // namespace sorvik::sales
