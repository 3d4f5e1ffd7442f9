#include "features/sales/invoice/sale_detail_screen.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"

#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/documents/document_delete.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/common/sale_screens.h"
#include "features/sales/invoice/sale_detail_lines.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"

#include <QPointer>

namespace sorvik::sales {

namespace {

const documents::DocumentDetailKind kInvoiceDetail { QStringLiteral("SaleDetailScreen"), "saleDetailScreen",
    QStringLiteral("sales"), QStringLiteral("Edit Invoice"), QStringLiteral("Edit"),
    QStringLiteral("editButton"), true, true, false, QStringLiteral("detailCustomer"),
    "saleDetailScreenCustomer", "saleDetailScreenTotal", false };

documents::DetailLineView lineView(const backend::Record &line)
{
    QString details = QStringLiteral("Batch: ")
        + records::textOf(line.value(backend::columns::Batches::batchNo)) + QStringLiteral(" | Qty: ")
        + records::textOf(line.value(backend::columns::SaleBillItems::quantity)) + QStringLiteral(" + ")
        + records::textOf(line.value(backend::columns::SaleBillItems::freeQuantity))
        + QStringLiteral(" free");
    const QJsonValue expiry = line.value(backend::columns::Batches::expiryDate);
    if (expiry.isString())
        details += QStringLiteral("  ·  Exp: ") + expiry.toString();
    return { records::textOf(line.value(QStringLiteral("item_name"))), details,
        fmt::rupees2(records::moneyField(line, backend::columns::SaleBillItems::totalPrice)) };
}

// A document already gone says only its message; any other failure all of it.
QString saleDeleteFailureText(const std::exception &error)
{
    const auto *backendError = dynamic_cast<const backend::BackendError *>(&error);
    if (!backendError)
        return QString::fromUtf8(error.what());
    const bool gone = documents::deleteRefusalOf(error) == documents::DeleteRefused::Reason::Gone;
    return gone ? backendError->message() : backendError->toString();
}

} // namespace

SaleDetailScreen::SaleDetailScreen(backend::Record sale, QWidget *parent)
    : DocumentDetailFrame(kInvoiceDetail, parent)
    , m_sale(std::move(sale))
    , m_bill(records::SaleBill::fromRecord(m_sale))
{
    showHeader();
    fetchItems();
}

void SaleDetailScreen::showHeader()
{
    DocumentDetailFrame::showHeader(QStringLiteral("Invoice #") + m_bill.billNumber,
        saleDetailPartyName(m_sale), fmt::rupees2(m_bill.totalAmount),
        QStringLiteral("Date: ") + records::datePart(QJsonValue(m_bill.billDate)));
}

void SaleDetailScreen::takeHeader(backend::Record stored)
{
    m_sale = std::move(stored);
    m_bill = records::SaleBill::fromRecord(m_sale);
    showHeader();
}

void SaleDetailScreen::showLines()
{
    QList<documents::DetailLineView> shown;
    for (const backend::Record &line : std::as_const(m_lines))
        shown.append(lineView(line));
    DocumentDetailFrame::showLines(shown, loading());
}

QCoro::Task<void> SaleDetailScreen::fetchItems()
{
    const QString id = m_bill.id;
    auto readTask = readLines<backend::Records>([id] { return fetchSaleDetailLines(id); },
        QStringLiteral("Error fetching sale items: "),
        [this](backend::Records lines) { m_lines = std::move(lines); });
    co_await readTask;
}

QCoro::Task<void> SaleDetailScreen::generatePdf()
{
    QPointer<SaleDetailScreen> self(this);
    // Print only the stored invoice: wait for an edit and its reload.
    auto readyTask = untilUpToDate();
    if (!co_await readyTask)
        co_return;
    const backend::Record sale = m_sale;
    const backend::Records lines = m_lines;
    auto balanceTask = saleDetailPreviousBalance(sale);
    const std::optional<Money> previous = co_await balanceTask;
    if (!stillShown(self))
        co_return;
    auto shareInvoicePdfTask = shareInvoicePdf(this, saleDetailPdfArgs(sale, lines, previous));
    co_await shareInvoicePdfTask;
}

QCoro::Task<void> SaleDetailScreen::editInvoice()
{
    const QString id = m_bill.id;
    return editThenReadAgain<backend::Record>(
        makeSaleEditorScreen(id), [id] { return fetchSaleDetailHeader(id); },
        QStringLiteral("Error fetching sale: "),
        [this](backend::Record stored) { takeHeader(std::move(stored)); }, [this] { return fetchItems(); });
}

QCoro::Task<void> SaleDetailScreen::deleteSale()
{
    const backend::Record sale = m_sale;
    return deleteDocument(
        QStringLiteral("Delete Invoice?"),
        QStringLiteral("Delete invoice #") + m_bill.billNumber + QStringLiteral("? This cannot be undone."),
        [sale] { return SaleDeleter::deleteSale(sale); }, saleDeleteFailureText,
        QStringLiteral("Invoice deleted, stock and balance restored"));
}

} // namespace sorvik::sales
