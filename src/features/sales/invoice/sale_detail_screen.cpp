/*
 * Shows one stored invoice and offers its PDF, editing and deletion on top of the shared detail
 * frame. The bill in m_sale fills the header at once, and the lines arrive later in m_lines
 * through fetchItems. After an edit both are read again, header first. The longer work runs in
 * coroutines during which the screen may be closed, so what they need afterwards is copied or
 * guarded.
 */
#include "features/sales/invoice/sale_detail_screen.h"

#include "backend/backend_error.h"
#include "core/documents/document_delete.h"
#include "core/number_format.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/common/sale_screens.h"
#include "shared/desktop/screen_guard.h"
#include "shared/pdf/pdf_generator.h"

#include <QPointer>

namespace sorvik::sales {

namespace {

const documents::DocumentDetailKind kInvoiceDetail {
    .screenName = QStringLiteral("SaleDetailScreen"),
    .screenRole = "saleDetailScreen",
    .permissionArea = QStringLiteral("sales"),
    .menuEditText = QStringLiteral("Edit Invoice"),
    .editButtonText = QStringLiteral("Edit"),
    .editButtonName = QStringLiteral("editButton"),
    .filledEditButton = true,
    .pdfButtonInCard = true,
    .partyName = QStringLiteral("detailCustomer"),
    .partyRole = "saleDetailScreenCustomer",
    .totalRole = "saleDetailScreenTotal",
};

// Builds the texts of one line, such as "Batch: B1 | Qty: 10 + 2 free  ·  Exp: 03/26"; the expiry
// part is left out when the line has none.
documents::DetailLineView lineView(const SaleDetailLine &shown)
{
    QString details = QStringLiteral("Batch: ") + shown.batchNo + QStringLiteral(" | Qty: ")
        + shown.line.quantity.toText() + QStringLiteral(" + ") + shown.line.freeQuantity.toText()
        + QStringLiteral(" free");
    if (shown.expiry)
        details += QStringLiteral("  ·  Exp: ") + *shown.expiry;
    return { shown.itemName, details, fmt::rupees2(shown.line.totalPrice) };
}

// A document already gone says only its message; any other failure all of it.
QString saleDeleteFailureText(const std::exception &error)
{
    // Errors that do not come from the backend have no separate message, so their what() text is
    // shown.
    const auto *backendError = dynamic_cast<const backend::BackendError *>(&error);
    if (!backendError)
        return QString::fromUtf8(error.what());
    const bool gone = documents::deleteRefusalOf(error) == documents::DeleteRefused::Reason::Gone;
    return gone ? backendError->message() : backendError->toString();
}

} // namespace

SaleDetailScreen::SaleDetailScreen(SaleDetailBill sale, QWidget *parent)
    : DocumentDetailFrame(kInvoiceDetail, parent)
    , m_sale(std::move(sale))
{
    // The header needs no read and is shown first. The task from fetchItems is not awaited: a
    // QCoro task starts at once and goes on by itself after the constructor returns.
    showSale();
    fetchItems();
}

void SaleDetailScreen::showSale()
{
    const records::SaleBill &bill = m_sale.bill;
    // The screen shows the date part as stored; the PDF uses the DD/MM/YYYY form of
    // saleDetailDateText.
    showHeader(QStringLiteral("Invoice #") + bill.billNumber, m_sale.partyName,
        fmt::rupees2(bill.totalAmount),
        QStringLiteral("Date: ") + records::datePart(QJsonValue(bill.billDate)));
}

void SaleDetailScreen::showLines()
{
    QList<documents::DetailLineView> shown;
    for (const SaleDetailLine &line : std::as_const(m_lines))
        shown.append(lineView(line));
    DocumentDetailFrame::showLines(shown, loading());
}

QCoro::Task<void> SaleDetailScreen::fetchItems()
{
    const QString id = m_sale.bill.id;
    // The read gets its own copy of the id, so it does not depend on m_sale, which an edit may
    // replace.
    auto readTask = readLines<SaleDetailLines>([id] { return fetchSaleDetailLines(id); },
        QStringLiteral("Error fetching sale items: "),
        [this](SaleDetailLines lines) { m_lines = std::move(lines); });
    co_await readTask;
}

QCoro::Task<void> SaleDetailScreen::generatePdf()
{
    // Becomes null when the screen is destroyed, which can happen during the waits below.
    QPointer<SaleDetailScreen> self(this);
    // Built without a previous balance, which is filled in below once it is read; a damaged figure
    // therefore shows up before the balance is queried.
    const auto build = [this] { return saleDetailPdf(m_sale, m_lines, std::nullopt); };
    auto documentTask = storedDocument<pdf::InvoicePdfRequest>(build);
    std::optional<pdf::InvoicePdfRequest> args = co_await documentTask;
    if (!args)
        co_return;
    auto balanceTask = saleDetailPreviousBalance(m_sale);
    // args belongs to the coroutine and not to the screen, so it can be filled in before the check
    // that the screen is still there.
    args->previousPartyBalance = co_await balanceTask;
    // Has to come before the next use of this, which is passed on to the PDF generator.
    if (!stillShown(self))
        co_return;
    auto pdfTask = pdf::PdfGenerator::generateAndShareInvoicePdf(this, std::move(*args));
    co_await pdfTask;
}

QCoro::Task<void> SaleDetailScreen::editInvoice()
{
    // This function hands on the task without being a coroutine, so its locals end when it
    // returns; the lambdas must hold the id by value.
    const QString id = m_sale.bill.id;
    return editThenReadAgain<SaleDetailBill>(
        makeSaleEditorScreen(id), [id] { return fetchStoredSaleBill(id); },
        QStringLiteral("Error fetching sale: "),
        [this](SaleDetailBill stored) {
            // The new bill has to be in place before showSale draws the header and before
            // fetchItems takes the id from it.
            m_sale = std::move(stored);
            showSale();
        },
        [this] { return fetchItems(); });
}

QCoro::Task<void> SaleDetailScreen::deleteSale()
{
    // The delete reads the stored invoice again by its id.
    const backend::Record sale = m_sale.bill.toRecord();
    // The lambda keeps its own copy of the record, since the local one is gone by the time the
    // user has answered the question.
    return deleteDocument(
        QStringLiteral("Delete Invoice?"),
        QStringLiteral("Delete invoice #") + m_sale.bill.billNumber
            + QStringLiteral("? This cannot be undone."),
        [sale] { return SaleDeleter::deleteSale(sale); }, saleDeleteFailureText,
        QStringLiteral("Invoice deleted, stock and balance restored"));
}

} // namespace sorvik::sales
