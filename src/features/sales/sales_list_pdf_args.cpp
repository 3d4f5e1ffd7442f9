/*
 * Unpacks the gathered document arguments into the PDF generator's call and waits for it.
 */
#include "features/sales/sales_list_pdf_args.h"

#include "shared/pdf/pdf_generator.h"

namespace sorvik::sales {

QCoro::Task<void> shareInvoicePdf(QWidget *context, InvoicePdfArgs args)
{
    // Matching is by position and many neighbours are QStrings, so a swapped pair would still
    // compile.
    auto generateAndShareInvoicePdfTask
        = pdf::PdfGenerator::generateAndShareInvoicePdf(context, args.partyName, args.rows, args.totalDueText,
            args.headers, args.dateText, args.partyId, args.subtotalText, args.titleText, args.discountText,
            args.taxText, args.documentTitleOverride, args.previousPartyBalance);
    co_await generateAndShareInvoicePdfTask;
}

} // namespace sorvik::sales
