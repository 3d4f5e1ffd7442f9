#pragma once

#include "shared/pdf/pdf_document_model.h"
#include "shared/pdf/pdf_requests.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace sorvik::pdf {

// Builds the program's printed documents and hands them to the share
// service. Every call reads the company, its print settings and the party
// again through the process-wide backend; nothing is written. The public
// operations never fail towards the caller: a failure closes the waiting
// card, is logged and shown in an "Error" alert on `context`.
class PdfGenerator
{
public:
    PdfGenerator() = delete;

    // Sales invoices, credit notes and debit notes.
    static QCoro::Task<void> generateAndShareInvoicePdf(QWidget *context, InvoicePdfRequest request);

    static QCoro::Task<void> generatePaymentReceiptPdf(QWidget *context, std::optional<QString> note,
        std::optional<QString> partyId, QString partyName, QString dateText, Money amount, Money partyBalance,
        QString paymentMode, QString description, std::optional<QString> receiptNo);

    static QCoro::Task<void> generateAndSharePurchaseBillPdf(
        QWidget *context, PurchaseBillPdfRequest request);

    // A landscape table under a title (stock lists, reports); a report
    // passes its period and total.
    static QCoro::Task<void> generateAndSharePdf(QWidget *context, QList<QStringList> rows,
        QStringList headers, QString title, TableSummary summary = {});

    // Reading steps, through core/printing. Each falls back instead of
    // failing: a backend error is logged and gives unset columns, the
    // default settings, 0 or empty details (so does no chosen company). A
    // setting stored as a value of the wrong kind is no backend error: it
    // throws records::PrintSettingError and ends the build.
    static QCoro::Task<CompanyDetails> getCompanyInfo();
    static QCoro::Task<PrintSettings> getPrintSettings();
    static QCoro::Task<Money> getPartyBalance(QString partyId);
    static QCoro::Task<PartyDetails> getPartyAddressAndPhone(QString partyId);
    static QCoro::Task<QImage> fetchLogoProvider(CompanyDetails company);
};

} // namespace sorvik::pdf
