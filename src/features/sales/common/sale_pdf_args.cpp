/*
 * Passes a gathered request to the PDF generator and completes when sharing does, adding no error
 * handling of its own.
 */
#include "features/sales/common/sale_pdf_args.h"

#include "shared/pdf/pdf_generator.h"

namespace sorvik::sales {

QCoro::Task<void> shareInvoicePdf(QWidget *context, InvoicePdfArgs args)
{
    auto generateAndShareInvoicePdfTask = pdf::PdfGenerator::generateAndShareInvoicePdf(context, args);
    co_await generateAndShareInvoicePdfTask;
}

} // namespace sorvik::sales
