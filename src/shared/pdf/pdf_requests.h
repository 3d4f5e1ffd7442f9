#pragma once

#include "shared/pdf/pdf_document_model.h"

namespace sorvik::pdf {

// What a caller asks the builder to print: texts as they print, figures as
// values that this layer formats.
struct InvoicePdfRequest
{
    QString partyName;
    QList<PdfRow> rows;
    Money totalDue;
    QStringList headers;
    QString dateText;
    QString partyId;
    Money subtotal;
    QString titleText;
    Money discount;
    Money tax;
    std::optional<QString> documentTitleOverride;
    std::optional<Money> previousPartyBalance;
    // A sales invoice's total: the amount its payment QR asks for. Credit
    // and debit notes leave it empty and print no QR.
    std::optional<Money> amountToPay;
};

struct ReceiptPdfRequest
{
    std::optional<QString> note;
    std::optional<QString> partyId;
    QString partyName;
    QString dateText;
    Money amount;
    Money partyBalance;
    QString paymentMode;
    QString description;
    std::optional<QString> receiptNo;
};

struct PurchaseBillPdfRequest
{
    QString dateText;
    QList<PdfRow> rows;
    Money totalDue;
    QStringList headers;
    QString partyId;
    Money subtotal;
    QString supplierName;
    QString titleText;
    Money discount;
    Money tax;
};

// What the builder read for one document.
struct DocumentSources
{
    CompanyDetails company;
    PrintSettings print;
    QString headerName;
    PartyDetails party;
    Money partyBalance;
    QImage logo;
};

InvoiceDocument invoiceDocument(const InvoicePdfRequest &request, const DocumentSources &sources);
// The one-line payment table, "PAYMENT RECEIPT", amount with two decimals.
InvoiceDocument receiptDocument(const ReceiptPdfRequest &request, const DocumentSources &sources);
// The supplier in the party block, no drug licence and no balance lines.
InvoiceDocument purchaseBillDocument(const PurchaseBillPdfRequest &request, const DocumentSources &sources);

} // namespace sorvik::pdf
