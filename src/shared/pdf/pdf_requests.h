#pragma once

#include "shared/pdf/pdf_document_model.h"

namespace sorvik::pdf {

// What a caller asks the builder to print; each field as the caller formats it.
struct InvoicePdfRequest
{
    QString partyName;
    QList<QStringList> rows;
    QString totalDueText;
    QStringList headers;
    QString dateText;
    QString partyId;
    QString subtotalText;
    QString titleText;
    QString discountText;
    QString taxText;
    std::optional<QString> documentTitleOverride;
    std::optional<double> previousPartyBalance;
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
    double amount = 0;
    double partyBalance = 0;
    QString paymentMode;
    QString description;
    std::optional<QString> receiptNo;
};

struct PurchaseBillPdfRequest
{
    QString dateText;
    QList<QStringList> rows;
    QString totalDueText;
    QStringList headers;
    QString partyId;
    QString subtotalText;
    QString supplierName;
    QString titleText;
    QString discountText;
    QString taxText;
};

// What the builder read for one document.
struct DocumentSources
{
    CompanyDetails company;
    PrintSettings print;
    QString headerName;
    PartyDetails party;
    double partyBalance = 0;
    QImage logo;
};

InvoiceDocument invoiceDocument(const InvoicePdfRequest &request, const DocumentSources &sources);
// The one-line payment table, "PAYMENT RECEIPT", amount with two decimals.
InvoiceDocument receiptDocument(const ReceiptPdfRequest &request, const DocumentSources &sources);
// The supplier in the party block, no drug licence and no balance lines.
InvoiceDocument purchaseBillDocument(const PurchaseBillPdfRequest &request, const DocumentSources &sources);

} // namespace sorvik::pdf
