#include "features/purchases/detail/purchase_detail_screen.h"

#include "backend/schema/purchase_columns.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "features/purchases/common/purchase_bill_delete.h"
#include "features/purchases/common/purchase_texts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_row_delegate.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/screen_routes.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/pdf_generator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

using PurchaseDetailColumns = backend::columns::PurchaseBills;

enum DetailBodyPage { DetailLoadingPage, DetailLinesPage };

bool mayEditPurchases()
{
    return StaffPermissions::hasAccess(QStringLiteral("purchases"), QStringLiteral("edit"));
}

QString detailQuantities(const records::PurchaseLine &line)
{
    return QStringLiteral(" | Qty: ") + fmt::plainDecimal(line.quantity) + QStringLiteral(" + ")
        + fmt::plainDecimal(line.freeQuantity) + QStringLiteral(" free");
}

// The line's second text, by business category.
QString detailLineText(const PurchaseDetailLine &shown, bool clothing)
{
    if (clothing)
        return QStringLiteral("SKU: ") + shown.sku + QStringLiteral(" | Size: ") + shown.size
            + detailQuantities(shown.line);
    QString text = QStringLiteral("Batch: ") + shown.line.batchNo.value_or(QStringLiteral("-"))
        + detailQuantities(shown.line);
    if (shown.line.expiryDate && !shown.line.expiryDate->isEmpty())
        text += QStringLiteral("  ·  Exp: ") + AppGlobals::batchExpiryMmYy(*shown.line.expiryDate);
    return text;
}

} // namespace

PurchaseDetailScreen::PurchaseDetailScreen(backend::Record purchase, QWidget *parent)
    : QWidget(parent)
    , m_purchase(std::move(purchase))
{
    setObjectName(QStringLiteral("PurchaseDetailScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(QString(), {}, &back, &m_title);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    m_pdf = new QToolButton;
    m_pdf->setObjectName(QStringLiteral("exportPdfButton"));
    m_pdf->setText(QStringLiteral("PDF"));
    m_pdf->setToolTip(QStringLiteral("Export PDF"));
    m_pdf->setAutoRaise(true);
    m_pdf->setEnabled(false);
    bar->layout()->addWidget(m_pdf);
    connect(m_pdf, &QToolButton::clicked, this, [this] { generatePdf(); });
    auto *more = new QToolButton;
    more->setObjectName(QStringLiteral("detailMenuButton"));
    more->setText(QStringLiteral("⋮"));
    more->setAutoRaise(true);
    bar->layout()->addWidget(more);
    const bool canEdit = mayEditPurchases();
    const bool canDelete = StaffPermissions::hasAccess(QStringLiteral("purchases"), QStringLiteral("delete"));
    if (canEdit || canDelete) {
        auto *menu = new QMenu(more);
        if (canEdit) {
            QAction *edit = menu->addAction(QStringLiteral("Edit Bill"));
            connect(edit, &QAction::triggered, this, [this] { editBill(); });
        }
        if (canDelete) {
            QAction *remove = menu->addAction(QStringLiteral("Delete"));
            remove->setObjectName(QStringLiteral("deleteAction"));
            connect(remove, &QAction::triggered, this, [this] { deletePurchase(); });
        }
        more->setMenu(menu);
        more->setPopupMode(QToolButton::InstantPopup);
    }
    layout->addWidget(bar);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(10);
    layout->addLayout(content, 1);

    QWidget *header = ui::makeRoundedCard();
    auto *headerLayout = new QVBoxLayout(header);
    auto *topRow = new QHBoxLayout;
    m_supplier = new QLabel;
    m_supplier->setObjectName(QStringLiteral("detailSupplier"));
    topRow->addWidget(m_supplier, 1);
    m_total = ui::coloured(QString(), theme::accent, true);
    m_total->setObjectName(QStringLiteral("detailTotal"));
    topRow->addWidget(m_total);
    headerLayout->addLayout(topRow);
    m_date = new QLabel;
    m_date->setObjectName(QStringLiteral("detailDate"));
    headerLayout->addWidget(m_date);
    if (canEdit) {
        auto *edit = new QPushButton(QStringLiteral("Edit Bill"));
        edit->setObjectName(QStringLiteral("editBillButton"));
        headerLayout->addWidget(edit, 0, Qt::AlignLeft);
        connect(edit, &QPushButton::clicked, this, [this] { editBill(); });
    }
    content->addWidget(header);
    content->addWidget(ui::makeSectionLabel(QStringLiteral("ITEMS")));

    m_body = new QStackedWidget;
    m_body->addWidget(ui::makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("purchaseLines"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(true);
    // A line opens nothing, so it shows no "more" mark.
    m_list->setItemDelegate(new ui::DocumentRowDelegate(theme::text, m_list, false));
    m_lineRows = new QStandardItemModel(m_list);
    m_list->setModel(m_lineRows);
    m_body->addWidget(m_list);
    content->addWidget(m_body, 1);
    m_figures = new QLabel;
    m_figures->setObjectName(QStringLiteral("detailFigures"));
    m_figures->setAlignment(Qt::AlignRight);
    content->addWidget(m_figures);

    showPurchase();
    fetchItems();
}

void PurchaseDetailScreen::showPurchase()
{
    m_title->setText(
        QStringLiteral("Bill #") + records::textOf(m_purchase.value(PurchaseDetailColumns::billNumber)));
    m_supplier->setText(purchaseSupplierName(m_purchase));
    m_total->setText(purchaseAmountText(m_purchase.value(PurchaseDetailColumns::totalAmount)));
    m_date->setText(QStringLiteral("Date: ") + purchaseDetailDate(m_purchase));
}

void PurchaseDetailScreen::showLines()
{
    const bool clothing = AppGlobals::currentBusinessCategory == QLatin1String("Clothing");
    m_lineRows->clear();
    for (const PurchaseDetailLine &shown : std::as_const(m_lines)) {
        auto *row = new QStandardItem(shown.itemName);
        row->setData(detailLineText(shown, clothing), ui::DocumentRowDelegate::SubtitleRole);
        row->setData(fmt::rupees2(shown.line.totalPrice), ui::DocumentRowDelegate::AmountRole);
        row->setEditable(false);
        m_lineRows->appendRow(row);
    }
    m_pdf->setEnabled(!m_lines.isEmpty());
    showFigures();
    m_body->setCurrentIndex(m_loading ? DetailLoadingPage : DetailLinesPage);
}

// The figures between the lines and the total, as the bill's PDF prints them.
void PurchaseDetailScreen::showFigures()
{
    m_figures->setVisible(!m_loading && !m_lines.isEmpty());
    if (m_loading || m_lines.isEmpty())
        return;
    try {
        const pdf::PurchaseBillPdfRequest figures
            = purchaseDetailPdf(m_purchase, m_lines, AppGlobals::currentBusinessCategory);
        QStringList parts { QStringLiteral("Subtotal: ") + fmt::rupees2(figures.subtotal) };
        if (!figures.discount.isZero())
            parts << QStringLiteral("Discount: -") + fmt::rupees2(figures.discount);
        if (!figures.tax.isZero())
            parts << QStringLiteral("Tax: ") + fmt::rupees2(figures.tax);
        parts << QStringLiteral("Total: ") + fmt::rupees2(figures.totalDue);
        m_figures->setText(parts.join(QStringLiteral("    ")));
    } catch (const std::exception &) {
        m_figures->hide(); // a damaged stored figure: the header's total stands alone
    }
}

QCoro::Task<void> PurchaseDetailScreen::fetchItems()
{
    QPointer<PurchaseDetailScreen> self(this);
    m_loading = true;
    m_lines.clear();
    showLines();
    PurchaseDetailLines lines;
    try {
        auto readTask
            = fetchPurchaseDetailLines(records::textOf(m_purchase.value(PurchaseDetailColumns::id)));
        lines = co_await readTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching purchase items: "), errorText(error));
    }
    if (!stillShown(self))
        co_return;
    m_lines = lines;
    m_loading = false;
    showLines();
    Q_EMIT itemsFetched();
}

QCoro::Task<void> PurchaseDetailScreen::editBill()
{
    QPointer<PurchaseDetailScreen> self(this);
    const QString id = records::textOf(m_purchase.value(PurchaseDetailColumns::id));
    QWidget *editor = Navigator::instance().routes().build(routes::kNewPurchase, id);
    if (!editor)
        co_return;
    auto pushTask = Navigator::instance().push(editor);
    const QVariant result = co_await pushTask;
    if (!stillShown(self) || !result.toBool())
        co_return;
    // Only what is stored is shown and printed.
    try {
        auto readTask = fetchStoredPurchaseBill(id);
        const std::optional<backend::Record> stored = co_await readTask;
        if (stillShown(self) && stored) {
            m_purchase = *stored;
            showPurchase();
        }
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching purchase: "), errorText(error));
    }
    if (!stillShown(self))
        co_return;
    auto fetchTask = fetchItems();
    co_await fetchTask;
}

QCoro::Task<void> PurchaseDetailScreen::deletePurchase()
{
    QPointer<PurchaseDetailScreen> self(this);
    auto confirmTask = ui::confirmDelete(QStringLiteral("Delete Purchase Bill?"),
        QStringLiteral("Delete bill #") + records::textOf(m_purchase.value(PurchaseDetailColumns::billNumber))
            + QStringLiteral("? This cannot be undone."));
    const bool confirmed = co_await confirmTask;
    if (!confirmed || !stillShown(self))
        co_return;
    std::optional<QString> failure;
    try {
        auto deleteTask = deletePurchaseBill(m_purchase, PurchaseDeleteFrom::Detail);
        co_await deleteTask;
    } catch (const std::exception &error) {
        failure = purchaseDeleteFailureText(error);
    }
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error: ") + *failure, SnackKind::Error);
        co_return;
    }
    showSnackBar(this, QStringLiteral("Purchase bill deleted and balance updated"), SnackKind::Success);
    Navigator::instance().pop(this, true);
}

QCoro::Task<void> PurchaseDetailScreen::generatePdf()
{
    std::optional<pdf::PurchaseBillPdfRequest> request;
    try {
        request = purchaseDetailPdf(m_purchase, m_lines, AppGlobals::currentBusinessCategory);
    } catch (const std::exception &error) {
        showSnackBar(this, QStringLiteral("PDF error: ") + errorText(error), SnackKind::Error);
        co_return;
    }
    auto pdfTask = pdf::PdfGenerator::generateAndSharePurchaseBillPdf(this, std::move(*request));
    co_await pdfTask;
}

} // namespace sorvik::purchases
