#pragma once

#include "core/documents/document_draft.h"
#include "core/money.h"

#include <QList>

// The one formula every document's figures come from.
namespace sorvik::documents {

// A document's figures in paise. Each is rounded once, in computeDocumentTotals,
// so the screen shows, the save stores and the PDF prints the same amounts
// and every printed column adds up: the line totals make the subtotal, and
// subtotal - discount + tax makes the grand total.
struct DocumentTotals
{
    Money subtotal; // sum of the line totals
    Money discount; // the discount applied: never more than the subtotal
    Money taxableAmount; // subtotal less the discount
    Money itemLevelTax; // each line's GST on its share of the discounted amount
    Money globalTaxAmount; // the bill tax on the taxable amount
    Money totalCalculatedTax; // item-level plus bill tax
    Money grandTotal; // taxable amount plus tax
};

// A line's charged amount and its GST rate (in percent).
struct TaxedAmount
{
    Money amount;
    Decimal gstRate;
};

// Rounding step 1: a line's total, quantity x unit price to the paisa.
Money lineTotal(Decimal quantity, Decimal unitPrice);

// A line's own GST before any discount, to the paisa (what a stored line
// carries); the document's tax comes from computeDocumentTotals.
Money lineTax(const TaxedAmount &line);

// Rounding steps 2 and 3: the item-level tax on the discounted lines and the
// bill tax, each rounded once; everything else is sums of rounded amounts.
DocumentTotals computeDocumentTotals(const QList<TaxedAmount> &lines, Money discount, Decimal billTaxPercent);

// As computeDocumentTotals where settings may switch the discount or every
// tax off (each then counts 0); a line keeps its own rate for the record.
DocumentTotals switchedTotals(
    QList<TaxedAmount> lines, Money discount, Decimal billTaxPercent, bool discountEnabled, bool taxEnabled);

// The figures of a draft, as the save stores them.
DocumentTotals draftTotals(const DocumentDraft &draft);

} // namespace sorvik::documents
