/*
 * Passes the request to the PDF generator; data is held by value so it outlives the caller's copy.
 */
#include "features/sales/invoice/sale_invoice_printer.h"

#include "shared/pdf/pdf_generator.h"

namespace sorvik::sales {

QCoro::Task<void> printSaleInvoice(QWidget *context, pdf::InvoicePdfRequest data)
{
    co_await pdf::PdfGenerator::generateAndShareInvoicePdf(context, data);
}

} // namespace sorvik::sales
