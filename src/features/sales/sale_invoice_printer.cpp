/*
 * Passes prepared invoice texts on to the PDF generator and finishes when that does.
 */
#include "features/sales/sale_invoice_printer.h"

#include "shared/pdf/pdf_generator.h"

namespace sorvik::sales {

QCoro::Task<void> printSaleInvoice(QWidget *context, SaleInvoicePdfData data)
{
    // The arguments are matched by position; std::nullopt sits where shareInvoicePdf passes
    // documentTitleOverride.
    co_await pdf::PdfGenerator::generateAndShareInvoicePdf(context, data.partyName, data.rows, data.totalDue, data.headers,
                                                          data.dateText, data.partyId, data.subtotal, data.title,
                                                          data.discount, data.tax, std::nullopt, data.previousBalance);
}

} // namespace sorvik::sales
