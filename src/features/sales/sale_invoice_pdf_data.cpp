/*
 * Turns a sale bill draft into the texts of the invoice document: column headers, one row of cells
 * for each line, and the customer and amount fields. The business category and the HSN flag choose
 * the columns once for the headers and again for each row, so the two blocks must keep the same
 * branches in the same order. Amounts come from computeSaleTotals, and nothing is stored or sent
 * from here.
 */
#include "features/sales/sale_invoice_pdf_data.h"

#include "core/app_globals.h"
#include "core/number_format.h"
#include "features/sales/sale_totals.h"
#include "core/business_category.h"

namespace sorvik::sales {

SaleInvoicePdfData buildSaleInvoicePdfData(const SaleBillDraft &draft, const QString &businessCategory,
                                           bool includeHsn, std::optional<double> previousBalance)
{
    const bool clothing = categoryTraits(businessCategory).sizeVariations;
    const QString dash = QStringLiteral("-");

    SaleInvoicePdfData pdf;
    pdf.headers << QStringLiteral("Item");
    // Clothing gives 9 columns and ignores includeHsn. Other trades give 9 columns, or 10 with
    // HSN/SAC.
    if (clothing) {
        pdf.headers << QStringLiteral("SKU") << QStringLiteral("Size");
    } else {
        if (includeHsn)
            pdf.headers << QStringLiteral("HSN/SAC");
        pdf.headers << QStringLiteral("Batch") << QStringLiteral("Expiry");
    }
    pdf.headers << QStringLiteral("MRP") << QStringLiteral("Paid Qty") << QStringLiteral("Free") << QStringLiteral("Price")
                << QStringLiteral("Tax %") << QStringLiteral("Total");

    for (const SaleItemRow &line : draft.lines) {
        QStringList row;
        row << (line.itemName.isEmpty() ? dash : line.itemName);
        if (clothing) {
            // value_or puts the dash in only for an absent value; a present but empty text stays
            // empty.
            row << line.sku.value_or(dash) << line.size.value_or(dash);
        } else {
            if (includeHsn)
                row << (line.hsn.isEmpty() ? dash : line.hsn);
            row << line.batchNo.value_or(dash)
                << AppGlobals::batchExpiryMmYy(line.expiryDate ? QVariant(*line.expiryDate) : QVariant());
        }
        // The Total cell holds the line amount before GST, so that column adds up to the subtotal,
        // not to the grand total.
        row << fmt::rupees2(Money::fromStored(line.mrp)) << fmt::plainDecimal(line.quantity)
            << fmt::plainDecimal(line.freeQuantity) << fmt::rupees2(Money::fromStored(line.salePrice))
            << fmt::plainDecimal(line.gstRate) + QLatin1Char('%') << fmt::rupees2(line.totalPrice);
        pdf.rows.append(row);
    }

    // Lines of 600 at 5% and 400 at 18% with a discount of 100 and no bill tax give a taxable 900,
    // taxes of 27 + 64.8 and a grand total of 991.8.
    const SaleTotals totals = computeSaleTotals(draft.lines, draft.discount, draft.billTaxPercent);
    const QJsonObject customer = draft.customer.value_or(QJsonObject());
    pdf.partyName = optionalText(customer.value(QStringLiteral("party_name"))).value_or(QStringLiteral("Unknown Customer"));
    pdf.partyId = optionalText(customer.value(QStringLiteral("id"))).value_or(QString());
    pdf.totalDue = fmt::rupees2(totals.grandTotal);
    pdf.grandTotal = totals.grandTotal;
    pdf.dateText = draft.billDate.toString(QStringLiteral("dd/MM/yyyy"));
    pdf.subtotal = fmt::rupees2(totals.subtotal);
    pdf.title = QStringLiteral("INVOICE #") + draft.billNumber.trimmed();
    pdf.discount = fmt::rupees2(totals.discount);
    pdf.tax = fmt::rupees2(totals.totalCalculatedTax);
    pdf.previousBalance = previousBalance;
    return pdf;
}

} // namespace sorvik::sales
