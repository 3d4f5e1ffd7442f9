#include "shared/pdf/pdf_generator.h"

#include "backend/backend_client.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/records/record_fields.h"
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
    const std::optional<backend::Record> company = co_await PdfGenerator::getCompanyInfo();
    const std::optional<backend::Record> settings = co_await PdfGenerator::getPrintSettings();
    sources.company = CompanyDetails::fromRecord(company);
    sources.print = PrintSettings::fromRecord(settings); // a value of the wrong kind ends the build
    sources.headerName = resolveHeaderName(sources.company, AppGlobals::currentCompanyName);
    co_return sources;
}

// Fonts are bundled, so only the logo is fetched before the pages are built.
QCoro::Task<void> addLogo(DocumentSources &sources)
{
    if (sources.print.printLogo)
        sources.logo = co_await PdfGenerator::fetchLogoProvider(sources.company);
}

void shareInvoice(const InvoiceDocument &document, const QString &fileName, PdfWaitingIndicator &waiting)
{
    const FlowDocument flow = layoutInvoice(document);
    const QByteArray bytes = renderPdf(flow);
    waiting.close();
    platform::ShareService::instance().share(
        bytes, fileName, [flow](QPagedPaintDevice &printer) { paintDocument(flow, printer); });
}

} // namespace

QCoro::Task<std::optional<backend::Record>> PdfGenerator::getCompanyInfo()
{
    if (!AppGlobals::currentCompanyId)
        co_return std::nullopt;
    try {
        co_return co_await backend::backend()
            .from(QStringLiteral("companies"))
            .select()
            .eq(QStringLiteral("id"), *AppGlobals::currentCompanyId)
            .maybeSingle();
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error fetching company info: "), errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<backend::Record>> PdfGenerator::getPrintSettings()
{
    if (!AppGlobals::currentCompanyId)
        co_return std::nullopt;
    try {
        co_return co_await backend::backend()
            .from(QStringLiteral("print_settings"))
            .select()
            .eq(QStringLiteral("company_id"), *AppGlobals::currentCompanyId)
            .maybeSingle();
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error fetching print settings: "), errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<Money> PdfGenerator::getPartyBalance(QString partyId)
{
    try {
        const std::optional<backend::Record> row = co_await backend::backend()
                                                       .from(QStringLiteral("parties"))
                                                       .select(QStringLiteral("balance"))
                                                       .eq(QStringLiteral("id"), partyId)
                                                       .maybeSingle();
        if (!row)
            co_return Money();
        co_return records::moneyField(*row, QStringLiteral("balance"));
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error fetching party balance: "), errorText(e));
    }
    co_return Money();
}

QCoro::Task<PartyDetails> PdfGenerator::getPartyAddressAndPhone(QString partyId)
{
    try {
        const std::optional<backend::Record> row
            = co_await backend::backend()
                  .from(QStringLiteral("parties"))
                  .select(QStringLiteral("address, phone_number, gstin, dl_number"))
                  .eq(QStringLiteral("id"), partyId)
                  .maybeSingle();
        co_return PartyDetails::fromRecord(row);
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
    const QPointer<QWidget> screen(context);
    PdfWaitingIndicator waiting(context);
    try {
        DocumentSources sources = co_await readCommonSources();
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
        showPdfFailureAlert(screen, QStringLiteral("Could not generate PDF: ") + errorText(e));
    }
}

QCoro::Task<void> PdfGenerator::generatePaymentReceiptPdf(QWidget *context, std::optional<QString> note,
    std::optional<QString> partyId, QString partyName, QString dateText, Money amount, Money partyBalance,
    QString paymentMode, QString description, std::optional<QString> receiptNo)
{
    const QPointer<QWidget> screen(context);
    PdfWaitingIndicator waiting(context);
    try {
        DocumentSources sources = co_await readCommonSources();
        if (partyId && !partyId->isEmpty())
            sources.party = co_await getPartyAddressAndPhone(*partyId);
        co_await addLogo(sources);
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
        const std::optional<backend::Record> settings = co_await getPrintSettings();
        const std::optional<backend::Record> companyRow = co_await getCompanyInfo();
        const CompanyDetails company = CompanyDetails::fromRecord(companyRow);
        TableDocument document;
        document.title = title;
        document.headers = headers;
        document.rows = rows;
        document.summary = summary;
        document.companyName = company.name.value_or(QString());
        document.drugLicenceNo = company.drugLicenceNo();
        document.generatedOn = QDate::currentDate();
        document.print = PrintSettings::fromRecord(settings);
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
