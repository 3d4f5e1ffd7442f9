/*
 * Combines a request with the sources read for it into an InvoiceDocument, the one model that
 * invoices, receipts and purchase bills share. Each public function starts from withSources and
 * then sets or clears what its own kind of document needs. Fields it does not touch keep the
 * model's defaults.
 */
#include "shared/pdf/pdf_requests.h"

namespace sorvik::pdf {

namespace {

// Leaves the party balance out, because each document takes it from elsewhere: the invoice from
// the sources, the receipt from its request, and the purchase bill sets zero.
InvoiceDocument withSources(const DocumentSources &sources)
{
    InvoiceDocument document;
    document.company = sources.company;
    document.print = sources.print;
    document.headerName = sources.headerName;
    document.party = sources.party;
    document.logo = sources.logo;
    return document;
}

} // namespace

InvoiceDocument invoiceDocument(const InvoicePdfRequest &request, const DocumentSources &sources)
{
    InvoiceDocument document = withSources(sources);
    document.partyName = request.partyName;
    document.rows = request.rows;
    document.headers = request.headers;
    document.totalDue = request.totalDue;
    document.subtotal = request.subtotal;
    document.discount = request.discount;
    document.tax = request.tax;
    document.date = request.dateText;
    document.title = request.titleText;
    document.documentTitleOverride = request.documentTitleOverride;
    document.previousPartyBalance = request.previousPartyBalance;
    document.amountToPay = request.amountToPay;
    document.partyBalance = sources.partyBalance;
    return document;
}

InvoiceDocument receiptDocument(const ReceiptPdfRequest &request, const DocumentSources &sources)
{
    InvoiceDocument document = withSources(sources);
    // Clears the document's own copy; the sources stay as they were.
    document.party.gstin.clear();
    document.party.dlNo.clear();
    QString description = request.description;
    // The note goes on a line of its own within the same cell: "Advance" with the note "By hand"
    // becomes "Advance", then "Note: By hand". An empty note adds nothing.
    if (request.note && !request.note->isEmpty())
        description += QStringLiteral("\nNote: ") + *request.note;
    document.partyName = request.partyName;
    document.headers
        = { QStringLiteral("Description"), QStringLiteral("Payment Mode"), QStringLiteral("Amount") };
    // The cells must keep the order of the headers above.
    document.rows = { { description, request.paymentMode, PdfCell::amount(request.amount) } };
    document.rupeeSign = false;
    document.totalDue = request.amount;
    document.subtotal = request.amount;
    document.date = request.dateText;
    // A missing and an empty receipt number both print as a dash.
    document.title
        = request.receiptNo && !request.receiptNo->isEmpty() ? *request.receiptNo : QStringLiteral("-");
    document.documentTitleOverride = QStringLiteral("PAYMENT RECEIPT");
    document.amountToPay = request.amount;
    // Taken from the request; the balance in the sources is not used for a receipt.
    document.partyBalance = request.partyBalance;
    return document;
}

InvoiceDocument purchaseBillDocument(const PurchaseBillPdfRequest &request, const DocumentSources &sources)
{
    InvoiceDocument document = withSources(sources);
    // Unlike on a receipt, the supplier's gstin is kept.
    document.party.dlNo.clear();
    document.partyName = request.supplierName;
    document.rows = request.rows;
    document.headers = request.headers;
    document.totalDue = request.totalDue;
    document.subtotal = request.subtotal;
    document.discount = request.discount;
    document.tax = request.tax;
    document.date = request.dateText;
    document.title = request.titleText;
    document.isPurchaseBill = true;
    // Zero whatever balance the sources carry.
    document.partyBalance = Money();
    return document;
}

} // namespace sorvik::pdf
