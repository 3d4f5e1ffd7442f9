/*
 * Turns line amounts, GST rates, a discount and a bill tax percent into a document's figures.
 * draftTotals gathers a draft's lines, switchedTotals zeroes what is switched off, and
 * computeDocumentTotals does the arithmetic. Products and quotients stay in Exact until
 * roundToPaisa makes them Money.
 */
#include "core/documents/document_totals.h"

#include <algorithm>

namespace sorvik::documents {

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

DocumentTotals computeDocumentTotals(const QList<TaxedAmount> &lines, Money discount, Decimal billTaxPercent)
{
    DocumentTotals t;
    for (const TaxedAmount &line : lines)
        t.subtotal += line.amount;

    // The floor at zero caps the discount: a subtotal of 100 with a discount of 130 gives taxable
    // 0 and discount 100.
    t.taxableAmount = std::max(Money(), t.subtotal - discount);
    t.discount = t.subtotal - t.taxableAmount;

    // The discount is spread over the lines in proportion to their amounts,
    // so each line pays GST on its discounted share; the sum is rounded once.
    if (t.subtotal > Money()) {
        Exact taxBeforeDiscount;
        for (const TaxedAmount &line : lines)
            taxBeforeDiscount = taxBeforeDiscount + Exact(line.amount) * percent(line.gstRate);
        // Lines of 100 at 18% and 100 at 5% with a discount of 50 give 23 × 150 / 200 = 17.25. The
        // check above keeps the divisor from being zero.
        t.itemLevelTax = roundToPaisa(taxBeforeDiscount * Exact(t.taxableAmount) / Exact(t.subtotal));
    }

    t.globalTaxAmount = roundToPaisa(Exact(t.taxableAmount) * percent(billTaxPercent));
    t.totalCalculatedTax = t.itemLevelTax + t.globalTaxAmount;
    t.grandTotal = t.taxableAmount + t.totalCalculatedTax;
    return t;
}

DocumentTotals switchedTotals(
    QList<TaxedAmount> lines, Money discount, Decimal billTaxPercent, bool discountEnabled, bool taxEnabled)
{
    if (!taxEnabled) {
        // The list was passed by value, so clearing rates here leaves the caller's lines
        // unchanged.
        for (TaxedAmount &line : lines)
            line.gstRate = Decimal();
        billTaxPercent = Decimal();
    }
    return computeDocumentTotals(lines, discountEnabled ? discount : Money(), billTaxPercent);
}

DocumentTotals draftTotals(const DocumentDraft &draft)
{
    QList<TaxedAmount> amounts;
    amounts.reserve(draft.lines.size());
    for (const DocumentLine &line : draft.lines)
        amounts.append(TaxedAmount { line.total, line.gstRate });
    return switchedTotals(
        amounts, draft.discount, draft.billTaxPercent, draft.discountEnabled, draft.taxEnabled);
}

} // namespace sorvik::documents
