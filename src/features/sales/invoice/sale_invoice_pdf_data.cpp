/*
 * Lays out the editor's draft as the request the PDF generator prints. The column titles are built
 * first, then one row of cells per line, and last the party, the totals and the title. Category
 * and HSN flag decide the columns, and both passes test them in the same order so that cells stay
 * under their titles. Line amounts are printed as the draft holds them, while the sums below come
 * from computeSaleTotals.
 */
#include "features/sales/invoice/sale_invoice_pdf_data.h"

#include "backend/schema/party_columns.h"

#include "core/business_category.h"
#include "core/documents/sales_kinds.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/sales/common/sale_item_row.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::sales {

pdf::InvoicePdfRequest buildSaleInvoicePdfData(const SaleBillDraft &draft, const QString &businessCategory,
    bool includeHsn, std::optional<Money> previousBalance)
{
    // Clothing prints SKU and size and ignores includeHsn, giving 1 + 2 + 6 = 9 columns. Other
    // trades print batch and expiry: 9 columns, or 10 with HSN/SAC.
    const bool clothing = categoryTraits(businessCategory).sizeVariations;
    const QString dash = QStringLiteral("-");

    pdf::InvoicePdfRequest pdf;
    pdf.headers << QStringLiteral("Item");
    if (clothing) {
        pdf.headers << QStringLiteral("SKU") << QStringLiteral("Size");
    } else {
        if (includeHsn)
            pdf.headers << QStringLiteral("HSN/SAC");
        pdf.headers << QStringLiteral("Batch") << QStringLiteral("Expiry");
    }
    pdf.headers << QStringLiteral("MRP") << QStringLiteral("Paid Qty") << QStringLiteral("Free")
                << QStringLiteral("Price") << QStringLiteral("Tax %") << QStringLiteral("Total");

    // Each branch here mirrors one in the titles above; a column added to one alone would shift
    // the cells after it.
    for (const SaleItemRow &line : draft.lines) {
        pdf::PdfRow row;
        row << (line.itemName.isEmpty() ? dash : line.itemName);
        if (clothing) {
            row << line.sku.value_or(dash) << line.size.value_or(dash);
        } else {
            if (includeHsn)
                row << (line.hsn.isEmpty() ? dash : line.hsn);
            // A line without an expiry passes an invalid QVariant, leaving the text for that case
            // to batchExpiryMmYy.
            row << line.batchNo.value_or(dash)
                << AppGlobals::batchExpiryMmYy(line.expiryDate ? QVariant(*line.expiryDate) : QVariant());
        }
        // The same forms as a reprint from the invoice's detail screen
        // (saleDetailPdf), so one invoice always prints one way.
        row << pdf::PdfCell::rupees(line.mrp) << pdf::PdfCell::number(line.quantity)
            << pdf::PdfCell::number(line.freeQuantity) << pdf::PdfCell::rupees(line.salePrice)
            << pdf::PdfCell::shortPercent(line.gstRate) << pdf::PdfCell::rupees(line.totalPrice);
        pdf.rows.append(row);
    }

    const SaleTotals totals = computeSaleTotals(draft.lines, draft.discount, draft.billTaxPercent);
    // Without a customer an empty party stands in, so the name check below covers both a missing
    // party and a nameless one.
    const records::Party customer = draft.customer.value_or(records::Party());
    pdf.partyName = customer.partyName.isEmpty() ? QStringLiteral("Unknown Customer") : customer.partyName;
    pdf.partyId = customer.id;
    pdf.totalDue = totals.grandTotal;
    pdf.amountToPay = documents::paymentQrAmount(documents::invoiceKind(), totals.grandTotal);
    pdf.dateText = draft.billDate.toString(QStringLiteral("dd/MM/yyyy"));
    pdf.subtotal = totals.subtotal;
    // Trimmed so that a typed " 42 " prints as "INVOICE #42".
    pdf.titleText = QStringLiteral("INVOICE #") + draft.billNumber.trimmed();
    pdf.discount = totals.discount;
    pdf.tax = totals.totalCalculatedTax;
    pdf.previousPartyBalance = previousBalance;
    return pdf;
}

} // namespace sorvik::sales
