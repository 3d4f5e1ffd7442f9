#include "features/sales/invoice/sale_invoice_printer.h"

#include "shared/pdf/pdf_generator.h"

namespace sorvik::sales {

QCoro::Task<void> printSaleInvoice(QWidget *context, SaleInvoicePdfData data)
{
    pdf::InvoicePdfRequest request;
    request.partyName = data.partyName;
    request.rows = data.rows;
    request.totalDueText = data.totalDue;
    request.headers = data.headers;
    request.dateText = data.dateText;
    request.partyId = data.partyId;
    request.subtotalText = data.subtotal;
    request.titleText = data.title;
    request.discountText = data.discount;
    request.taxText = data.tax;
    request.previousPartyBalance = data.previousBalance;
    request.amountToPay = data.grandTotal;
    co_await pdf::PdfGenerator::generateAndShareInvoicePdf(context, request);
}

} // namespace sorvik::sales
