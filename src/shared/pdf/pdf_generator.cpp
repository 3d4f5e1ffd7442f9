/*
 * Builds invoices, receipts, purchase bills and table reports as PDF bytes and hands them to the
 * share service. Each operation shows a waiting card, awaits the stored data, lays out and renders
 * the document, closes the card and shares. A failed read of company, settings, balance or party
 * contact is logged and replaced by a default value, so the document still prints. A setting of
 * the wrong kind, or an exception during layout or rendering, reaches the operation's catch, which
 * closes the card, logs and shows an alert.
 */
#include "shared/pdf/pdf_generator.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/printing/document_sources.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/pdf/invoice_layouts.h"
#include "shared/pdf/logo_fetcher.h"
#include "shared/pdf/pdf_feedback.h"
#include "shared/pdf/pdf_requests.h"
#include "shared/pdf/pdf_text_rules.h"
#include "shared/platform/share_service.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

namespace sorvik::pdf {

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The company, its settings, the header name and the logo; the party parts
// are filled by each operation.
QCoro::Task<DocumentSources> readCommonSources()
{
    DocumentSources sources;
    // The reads run one after the other, and the header name comes last because it needs the
    // company. If the company came back empty, the name falls to the session's or to "Business
    // Name.".
    sources.company = co_await PdfGenerator::getCompanyInfo();
    sources.print = co_await PdfGenerator::getPrintSettings();
    sources.headerName = resolveHeaderName(sources.company, AppGlobals::currentCompanyName);
    co_return sources;
}

// Fonts are bundled, so only the logo is fetched before the pages are built.
QCoro::Task<void> addLogo(DocumentSources &sources)
{
    // Needs the print settings and the company, so it runs after readCommonSources. The reference
    // holds across the await because callers await this at once with the sources in their own
    // frame.
    if (sources.print.printLogo)
        sources.logo = co_await PdfGenerator::fetchLogoProvider(sources.company);
}

void shareInvoice(const InvoiceDocument &document, const QString &fileName, PdfWaitingIndicator &waiting)
{
    // Layout and rendering come before the card closes, so it covers the slow part and is gone
    // when sharing starts. If either throws, the card is left for the caller's catch to close.
    const FlowDocument flow = layoutInvoice(document);
    const QByteArray bytes = renderPdf(flow);
    waiting.close();
    // The lambda keeps its own copy of the layout, so it does not depend on this function's locals
    // whenever it is called. It paints the pages afresh on the printer rather than reusing the PDF
    // bytes.
    platform::ShareService::instance().share(
        bytes, fileName, [flow](QPagedPaintDevice &printer) { paintDocument(flow, printer); });
}

} // namespace

QCoro::Task<CompanyDetails> PdfGenerator::getCompanyInfo()
{
    if (!AppGlobals::currentCompanyId)
        co_return CompanyDetails {};
    try {
        co_return co_await printing::readCompanyDetails(*AppGlobals::currentCompanyId);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error fetching company info: "), errorText(e));
    }
    co_return CompanyDetails {};
}

QCoro::Task<PrintSettings> PdfGenerator::getPrintSettings()
{
    if (!AppGlobals::currentCompanyId)
        co_return PrintSettings {};
    try {
        const records::PrintSettings stored
            = co_await printing::readPrintSettings(*AppGlobals::currentCompanyId);
        // Wraps the stored base record in the derived type, which adds functions but no fields.
        co_return PrintSettings { stored };
    } catch (const records::PrintSettingError &) {
        // Handlers are tried in order, so this one stays ahead of the std::exception handler,
        // which logs and falls back to default settings.
        throw; // a value of the wrong kind ends the build
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error fetching print settings: "), errorText(e));
    }
    co_return PrintSettings {};
}

QCoro::Task<Money> PdfGenerator::getPartyBalance(QString partyId)
{
    try {
        co_return co_await printing::readPartyBalance(partyId);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error fetching party balance: "), errorText(e));
    }
    co_return Money();
}

QCoro::Task<PartyDetails> PdfGenerator::getPartyAddressAndPhone(QString partyId)
{
    try {
        co_return co_await printing::readPartyContact(partyId);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error fetching party address: "), errorText(e));
    }
    co_return PartyDetails {};
}

QCoro::Task<QImage> PdfGenerator::fetchLogoProvider(CompanyDetails company)
{
    co_return co_await fetchLogo(company.logo.value_or(QString()));
}

QCoro::Task<void> PdfGenerator::generateAndShareInvoicePdf(QWidget *context, InvoicePdfRequest request)
{
    const QString partyId = request.partyId;
    // The screen can be destroyed while a read is awaited. The QPointer then turns null and no
    // alert is shown, where the raw pointer would dangle.
    const QPointer<QWidget> screen(context);
    // Declared outside the try block so that the catch can close the card before it opens the
    // alert.
    PdfWaitingIndicator waiting(context);
    try {
        DocumentSources sources = co_await readCommonSources();
        // Without a party id both reads are skipped and the balance and contact keep their
        // defaults.
        if (!partyId.isEmpty()) {
            sources.partyBalance = co_await getPartyBalance(partyId);
            sources.party = co_await getPartyAddressAndPhone(partyId);
        }
        co_await addLogo(sources);
        shareInvoice(invoiceDocument(request, sources), pdfFileName(request.titleText, nowMs()), waiting);
        co_return;
    } catch (const std::exception &e) {
        waiting.close();
        logError(QStringLiteral("Error generating Invoice PDF: "), errorText(e));
        // This alert includes the error's own text; the other operations show a fixed sentence and
        // leave the detail to the log.
        showPdfFailureAlert(screen, QStringLiteral("Could not generate PDF: ") + errorText(e));
    }
}

// The texts are taken by value because a coroutine can outlive the caller's temporaries once it
// suspends; a reference to one would dangle.
QCoro::Task<void> PdfGenerator::generatePaymentReceiptPdf(QWidget *context, std::optional<QString> note,
    std::optional<QString> partyId, QString partyName, QString dateText, Money amount, Money partyBalance,
    QString paymentMode, QString description, std::optional<QString> receiptNo)
{
    const QPointer<QWidget> screen(context);
    PdfWaitingIndicator waiting(context);
    try {
        DocumentSources sources = co_await readCommonSources();
        // The balance is handed in by the caller, so just the contact is read here.
        if (partyId && !partyId->isEmpty())
            sources.party = co_await getPartyAddressAndPhone(*partyId);
        co_await addLogo(sources);
        // Values go in by position, and neighbours such as amount and partyBalance share a type,
        // so swapping them would still compile.
        const ReceiptPdfRequest request { note, partyId, partyName, dateText, amount, partyBalance,
            paymentMode, description, receiptNo };
        shareInvoice(receiptDocument(request, sources),
            receiptFileName(receiptNo.value_or(QString()), partyName, nowMs()), waiting);
        co_return;
    } catch (const std::exception &e) {
        waiting.close();
        logError(QStringLiteral("Error generating Payment Receipt PDF: "), errorText(e));
        showPdfFailureAlert(screen, QStringLiteral("Could not generate receipt PDF."));
    }
}

QCoro::Task<void> PdfGenerator::generateAndSharePurchaseBillPdf(
    QWidget *context, PurchaseBillPdfRequest request)
{
    const QPointer<QWidget> screen(context);
    PdfWaitingIndicator waiting(context);
    try {
        DocumentSources sources = co_await readCommonSources();
        if (!request.partyId.isEmpty())
            sources.party = co_await getPartyAddressAndPhone(request.partyId);
        co_await addLogo(sources);
        shareInvoice(
            purchaseBillDocument(request, sources), pdfFileName(request.titleText, nowMs()), waiting);
        co_return;
    } catch (const std::exception &e) {
        waiting.close();
        logError(QStringLiteral("Error: "), errorText(e));
        showPdfFailureAlert(screen, QStringLiteral("Could not generate PDF."));
    }
}

QCoro::Task<void> PdfGenerator::generateAndSharePdf(
    QWidget *context, QList<QStringList> rows, QStringList headers, QString title, TableSummary summary)
{
    const QPointer<QWidget> screen(context);
    PdfWaitingIndicator waiting(context);
    try {
        // A table report has no logo or party, so it reads just these two records instead of using
        // readCommonSources.
        const PrintSettings settings = co_await getPrintSettings();
        const CompanyDetails company = co_await getCompanyInfo();
        TableDocument document;
        document.title = title;
        document.headers = headers;
        document.rows = rows;
        document.summary = summary;
        // A missing name becomes "", which prints no name line; unlike invoices, there is no
        // fallback to the session's name.
        document.companyName = company.name.value_or(QString());
        document.drugLicenceNo = company.drugLicenceNo();
        document.generatedOn = QDate::currentDate();
        document.print = settings;
        // Keeps the order of shareInvoice, which takes an InvoiceDocument and cannot be used here:
        // render, close the card, then share.
        const FlowDocument flow = layoutTableDocument(document);
        const QByteArray bytes = renderPdf(flow);
        waiting.close();
        platform::ShareService::instance().share(bytes, pdfFileName(title, nowMs()),
            [flow](QPagedPaintDevice &printer) { paintDocument(flow, printer); });
        co_return;
    } catch (const std::exception &e) {
        waiting.close();
        logError(QStringLiteral("Error generating PDF: "), errorText(e));
        showPdfFailureAlert(screen, QStringLiteral("Could not generate PDF. Please try again."));
    }
}

} // namespace sorvik::pdf
