#include "features/sales/invoice/sale_detail_screen.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"

#include "backend/backend_error.h"
#include "core/app_globals.h"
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
#include "shared/desktop/snack_bar.h"

#include <QPointer>

#include <QCoro/QCoroSignal>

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

// The stored header after an edit; a failed read keeps the one shown.
QCoro::Task<void> SaleDetailScreen::fetchHeader()
{
    QPointer<SaleDetailScreen> self(this);
    m_loading = true;
    showLines();
    std::optional<backend::Record> stored;
    try {
        auto task = fetchSaleDetailHeader(m_bill.id);
        stored = co_await task;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching sale: "), errorText(error));
    }
    if (!stillShown(self) || !stored)
        co_return;
    m_sale = *stored;
    m_bill = records::SaleBill::fromRecord(m_sale);
    showHeader();
}

void SaleDetailScreen::showLines()
{
    QList<documents::DetailLineView> shown;
    for (const backend::Record &line : std::as_const(m_lines))
        shown.append(lineView(line));
    DocumentDetailFrame::showLines(shown, m_loading);
}

QCoro::Task<void> SaleDetailScreen::fetchItems()
{
    QPointer<SaleDetailScreen> self(this);
    m_loading = true;
    m_lines.clear();
    showLines();
    backend::Records lines;
    try {
        auto task = fetchSaleDetailLines(m_bill.id);
        lines = co_await task;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching sale items: "), errorText(error));
    }
    if (!stillShown(self))
        co_return;
    m_lines = lines;
    m_loading = false;
    showLines();
    Q_EMIT itemsFetched();
    if (upToDate())
        Q_EMIT cameUpToDate();
}

QCoro::Task<void> SaleDetailScreen::generatePdf()
{
    QPointer<SaleDetailScreen> self(this);
    // Print only the stored invoice: wait for an edit and its reload.
    while (!upToDate()) {
        auto ready = qCoro(this, &SaleDetailScreen::cameUpToDate);
        co_await ready;
        if (!stillShown(self))
            co_return;
    }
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
    QPointer<SaleDetailScreen> self(this);
    auto pushTask = Navigator::instance().push(makeSaleEditorScreen(m_bill.id));
    m_editorOpen = true;
    const QVariant result = co_await pushTask;
    if (!stillShown(self))
        co_return;
    if (!result.toBool()) {
        m_editorOpen = false;
        if (upToDate())
            Q_EMIT cameUpToDate();
        co_return;
    }
    m_loading = true; // the reload starts now, before anything can print
    m_editorOpen = false;
    auto headerTask = fetchHeader();
    co_await headerTask;
    if (!stillShown(self))
        co_return;
    auto linesTask = fetchItems();
    co_await linesTask;
}

QCoro::Task<void> SaleDetailScreen::deleteSale()
{
    QPointer<SaleDetailScreen> self(this);
    const QString number = m_bill.billNumber;
    auto confirmDeleteTask = ui::confirmDelete(QStringLiteral("Delete Invoice?"),
        QStringLiteral("Delete invoice #") + number + QStringLiteral("? This cannot be undone."));
    const bool confirmed = co_await confirmDeleteTask;
    if (!confirmed || !stillShown(self) || !AppGlobals::currentCompanyId)
        co_return;
    std::optional<QString> failure;
    try {
        auto task = SaleDeleter::deleteSale(m_sale);
        co_await task;
    } catch (const backend::BackendError &error) {
        const bool gone = documents::deleteRefusalOf(error) == documents::DeleteRefused::Reason::Gone;
        failure = gone ? error.message() : error.toString();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error: ") + *failure, SnackKind::Error);
        co_return;
    }
    showSnackBar(this, QStringLiteral("Invoice deleted, stock and balance restored"), SnackKind::Success);
    Navigator::instance().pop(this, true);
}

} // namespace sorvik::sales
