#include "features/sales/invoice/sale_detail_screen.h"

#include "backend/backend_error.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/documents/document_delete.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/common/sale_screens.h"
#include "features/sales/invoice/sale_detail_lines.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

namespace sorvik::sales {

namespace {

const QColor kDetailAccent = theme::accent;

bool canEdit()
{
    return StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("edit"));
}

bool canDelete()
{
    return StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("delete"));
}

QWidget *makeLineCard(const backend::Record &line)
{
    QWidget *card = ui::makeRoundedCard();
    card->setObjectName(QStringLiteral("salesCard"));
    auto *row = new QHBoxLayout(card);
    auto *texts = new QVBoxLayout;
    auto *name = new ElidedLabel(records::textOf(line.value(QStringLiteral("item_name"))));
    name->setObjectName(QStringLiteral("lineItemName"));
    theme::setRole(name, "saleDetailScreenName");
    texts->addWidget(name);
    auto *details = new QLabel(QStringLiteral("Batch: ")
        + records::textOf(line.value(QStringLiteral("batch_no"))) + QStringLiteral(" | Qty: ")
        + records::textOf(line.value(QStringLiteral("quantity"))) + QStringLiteral(" + ")
        + records::textOf(line.value(QStringLiteral("free_quantity"))) + QStringLiteral(" free"));
    details->setObjectName(QStringLiteral("lineDetails"));
    theme::setRole(details, "saleDetailScreenDetails");
    texts->addWidget(details);
    const QJsonValue expiry = line.value(QStringLiteral("expiry_date"));
    if (expiry.isString()) {
        auto *exp = new QLabel(QStringLiteral("Exp: ") + expiry.toString());
        exp->setObjectName(QStringLiteral("lineExpiry"));
        theme::setRole(exp, "warningText");
        texts->addWidget(exp);
    }
    row->addLayout(texts, 1);
    auto *amount = new QLabel(fmt::rupees2(records::moneyField(line, QStringLiteral("total_price"))));
    amount->setObjectName(QStringLiteral("lineAmount"));
    theme::setRole(amount, "saleDetailScreenName");
    row->addWidget(amount);
    return card;
}

} // namespace

SaleDetailScreen::SaleDetailScreen(backend::Record sale, QWidget *parent)
    : QWidget(parent)
    , m_sale(std::move(sale))
    , m_bill(records::SaleBill::fromRecord(m_sale))
{
    setObjectName(QStringLiteral("SaleDetailScreen"));
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "saleDetailScreen");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(QStringLiteral("Invoice #") + m_bill.billNumber, {}, &back, &m_title);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    auto *pdf = new QToolButton;
    pdf->setObjectName(QStringLiteral("exportPdfButton"));
    pdf->setText(QStringLiteral("PDF"));
    pdf->setToolTip(QStringLiteral("Export PDF"));
    pdf->setAutoRaise(true);
    bar->layout()->addWidget(pdf);
    connect(pdf, &QToolButton::clicked, this, [this] { generatePdf(); });
    auto *more = new QToolButton;
    more->setObjectName(QStringLiteral("detailMenuButton"));
    more->setText(QStringLiteral("⋮"));
    more->setAutoRaise(true);
    bar->layout()->addWidget(more);
    if (canEdit() || canDelete()) {
        auto *menu = new QMenu(more);
        if (canEdit()) {
            QAction *edit = menu->addAction(QStringLiteral("Edit Invoice"));
            connect(edit, &QAction::triggered, this, [this] { editInvoice(); });
        }
        if (canDelete()) {
            QAction *remove = menu->addAction(QStringLiteral("Delete"));
            remove->setObjectName(QStringLiteral("deleteAction"));
            connect(remove, &QAction::triggered, this, [this] { deleteSale(); });
        }
        more->setMenu(menu);
        more->setPopupMode(QToolButton::InstantPopup);
    }
    layout->addWidget(bar);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("detailPage"));
    auto *content = new QVBoxLayout(page);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(10);

    QWidget *summary = ui::makeRoundedCard();
    auto *summaryLayout = new QVBoxLayout(summary);
    m_customer = new ElidedLabel(QString());
    m_customer->setObjectName(QStringLiteral("detailCustomer"));
    theme::setRole(m_customer, "saleDetailScreenCustomer");
    summaryLayout->addWidget(m_customer);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("detailTotal"));
    theme::setRole(m_total, "saleDetailScreenTotal");
    summaryLayout->addWidget(m_total);
    m_date = new QLabel;
    m_date->setObjectName(QStringLiteral("detailDate"));
    summaryLayout->addWidget(m_date);
    showHeader();
    auto *buttons = new QHBoxLayout;
    if (canEdit()) {
        QPushButton *edit
            = ui::makeFilledButton(QStringLiteral("Edit"), kDetailAccent, QStringLiteral("editButton"));
        buttons->addWidget(edit);
        connect(edit, &QPushButton::clicked, this, [this] { editInvoice(); });
    }
    QPushButton *pdfButton
        = ui::makeFilledButton(QStringLiteral("PDF"), theme::blue600, QStringLiteral("pdfButton"));
    buttons->addWidget(pdfButton);
    buttons->addStretch(1);
    connect(pdfButton, &QPushButton::clicked, this, [this] { generatePdf(); });
    summaryLayout->addLayout(buttons);
    content->addWidget(summary);

    content->addWidget(ui::makeSectionLabel(QStringLiteral("ITEMS")));
    m_body = new QStackedWidget;
    m_body->addWidget(ui::makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    auto *linesPage = new QWidget;
    m_linesLayout = new QVBoxLayout(linesPage);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(linesPage);
    content->addWidget(m_body);
    content->addStretch(1);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);

    fetchItems();
}

void SaleDetailScreen::showHeader()
{
    if (m_title)
        m_title->setText(QStringLiteral("Invoice #") + m_bill.billNumber);
    m_customer->setFullText(saleDetailPartyName(m_sale));
    m_total->setText(fmt::rupees2(m_bill.totalAmount));
    m_date->setText(QStringLiteral("Date: ") + records::datePart(QJsonValue(m_bill.billDate)));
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
    while (QLayoutItem *item = m_linesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const backend::Record &line : m_lines)
        m_linesLayout->addWidget(makeLineCard(line));
    m_body->setCurrentIndex(m_loading ? 0 : 1);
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
