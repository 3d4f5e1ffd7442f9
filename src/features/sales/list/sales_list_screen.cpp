#include "features/sales/list/sales_list_screen.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/schema/sales_columns.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "features/sales/common/sale_screens.h"
#include "features/sales/list/sales_list_logic.h"
#include "features/sales/list/sales_list_row_delegate.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/list/sales_list_rows_model.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/delete_loader.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/loader_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/shown_as_written.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::sales {

namespace {

using SalesLiveColumns = backend::columns::SaleBills;

enum BodyPage { LoadingPage, EmptyPage, ListPage };

const QColor kSalesListAccent = theme::accent;

QWidget *makeEmptyPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto *icon = new QLabel;
    icon->setPixmap(QIcon(QStringLiteral(":/images/sales_icon_receipt.svg")).pixmap(56, 56));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("No invoices found."));
    text->setObjectName(QStringLiteral("emptyText"));
    theme::setRole(text, "salesListScreenText");
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    return page;
}

// The options sheet of one invoice; closes with "view" or "delete".
QWidget *makeOptionsSheet(const backend::Record &row)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("saleOptionsSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 20);
    QWidget *card = ui::makeRoundedCard();
    auto *cardLayout = new QHBoxLayout(card);
    auto *texts = new QVBoxLayout;
    auto *name = new ElidedLabel(saleCustomerName(row));
    name->setObjectName(QStringLiteral("optionsCustomer"));
    theme::setRole(name, "salesListScreenName");
    texts->addWidget(name);
    texts->addWidget(new QLabel(QStringLiteral("Bill: ") + records::textOf(row.value(SalesLiveColumns::billNumber))));
    cardLayout->addLayout(texts, 1);
    auto *amounts = new QVBoxLayout;
    auto *amount = new QLabel(
        QStringLiteral("₹") + SalesListScreen::formatMoney(row.value(QStringLiteral("total_amount"))));
    theme::setRole(amount, "salesListScreenAmount");
    amounts->addWidget(amount, 0, Qt::AlignRight);
    amounts->addWidget(new QLabel(records::datePart(row.value(QStringLiteral("bill_date")))), 0, Qt::AlignRight);
    cardLayout->addLayout(amounts);
    layout->addWidget(card);
    layout->addWidget(ui::makeSectionLabel(QStringLiteral("OPTIONS")));

    auto *view = new QPushButton(ui::shownAsWritten(QStringLiteral("View Details & Print")));
    view->setObjectName(QStringLiteral("viewDetailsButton"));
    view->setMinimumHeight(44);
    layout->addWidget(view);
    QObject::connect(view, &QPushButton::clicked, sheet,
        [sheet] { Navigator::instance().pop(sheet, QStringLiteral("view")); });
    if (StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("delete"))) {
        auto *remove = new QPushButton(QStringLiteral("Delete Bill"));
        remove->setObjectName(QStringLiteral("deleteBillButton"));
        remove->setMinimumHeight(44);
        theme::setRole(remove, "salesListScreenRemove");
        layout->addWidget(remove);
        QObject::connect(remove, &QPushButton::clicked, sheet,
            [sheet] { Navigator::instance().pop(sheet, QStringLiteral("delete")); });
    }
    return sheet;
}

} // namespace

SalesListScreen::SalesListScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SalesListScreen"));
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "salesListScreen");
    const bool canCreate = StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("create"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(QStringLiteral("Sales History"), {}, &back);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    connect(ui::addRefreshAction(bar), &QToolButton::clicked, this, [this] { fetchSales(); });
    layout->addWidget(bar);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 12, 16, 0);
    content->setSpacing(10);
    layout->addLayout(content, 1);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("salesSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Search invoice or party..."));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    content->addWidget(m_search);
    // A search reads the backend: it waits for a pause in the typing.
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(250);
    connect(m_searchPause, &QTimer::timeout, this, [this] { reload(false); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchText = text;
        m_searchPause->start();
    });

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(ui::makeSectionLabel(QStringLiteral("FILTER BY DATE")));
    filterRow->addStretch(1);
    m_periods = new QComboBox;
    m_periods->setObjectName(QStringLiteral("periodDropdown"));
    m_periods->addItems(periodPresetNames());
    filterRow->addWidget(m_periods);
    content->addLayout(filterRow);
    connect(m_periods, &QComboBox::textActivated, this, &SalesListScreen::choosePeriod);

    QWidget *summary = ui::makeRoundedCard();
    auto *summaryLayout = new QHBoxLayout(summary);
    auto *summaryTexts = new QVBoxLayout;
    summaryTexts->addWidget(ui::makeSectionLabel(QStringLiteral("TOTAL SALES")));
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("salesTotalLabel"));
    theme::setRole(m_total, "salesListScreenTotal");
    summaryTexts->addWidget(m_total);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("salesCountLabel"));
    theme::setRole(m_count, "muted");
    summaryTexts->addWidget(m_count);
    summaryLayout->addLayout(summaryTexts, 1);
    m_badge = new QLabel;
    m_badge->setObjectName(QStringLiteral("periodBadge"));
    theme::setRole(m_badge, "salesListScreenBadge");
    summaryLayout->addWidget(m_badge, 0, Qt::AlignTop);
    content->addWidget(summary);

    auto *invoicesRow = new QHBoxLayout;
    invoicesRow->addWidget(ui::makeSectionLabel(QStringLiteral("INVOICES")));
    invoicesRow->addStretch(1);
    if (canCreate) {
        QPushButton *newInvoice
            = ui::makeFilledButton(QStringLiteral("New Invoice"), kSalesListAccent, QStringLiteral("newInvoiceButton"));
        invoicesRow->addWidget(newInvoice);
        connect(newInvoice, &QPushButton::clicked, this, [this] { openNewInvoice(); });
    }
    content->addLayout(invoicesRow);

    m_body = new QStackedWidget;
    m_body->addWidget(ui::makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    m_body->addWidget(makeEmptyPage());
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("salesList"));
    ui::setUpRecordList(m_list);
    theme::setRole(m_list, "salesListScreenList");
    m_list->setItemDelegate(new SalesListRowDelegate(m_list));
    m_rows = new SalesListRowsModel(m_list);
    m_list->setModel(m_rows);
    m_body->addWidget(m_list);
    content->addWidget(m_body, 1);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int row = index.data(SalesListRowDelegate::RecordIndexRole).toInt();
        if (row >= 0 && row < shownRows().size())
            showSaleOptions(shownRows().at(row));
    });

    if (canCreate) {
        m_floatingNew = ui::makeFilledButton(
            QStringLiteral("+ New Invoice"), kSalesListAccent, QStringLiteral("floatingNewInvoiceButton"));
        m_floatingNew->setParent(this);
        m_floatingNew->setMinimumHeight(48);
        m_floatingNew->raise();
        connect(m_floatingNew, &QPushButton::clicked, this, [this] { openNewInvoice(); });
    }

    installFocusRelease(this);
    showRows();
    setLoading(true);
    fetchSales();
    subscribeRealtime();
}

SalesListScreen::~SalesListScreen()
{
    if (m_channel && backend::hasBackend())
        backend::backend().removeChannel(m_channel);
}

void SalesListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_floatingNew) {
        ui::placeFloatingButton(m_floatingNew);
    }
}

const backend::Records &SalesListScreen::fetchedRows() const
{
    return m_rows->rows();
}

QString SalesListScreen::formatMoney(const QJsonValue &value)
{
    return formatSalesMoney(value);
}

void SalesListScreen::setLoading(bool loading)
{
    m_loading = loading;
    if (loading)
        m_body->setCurrentIndex(LoadingPage);
    else
        m_body->setCurrentIndex(shownRows().isEmpty() ? EmptyPage : ListPage);
}

void SalesListScreen::showRows()
{
    // Grouped as the rows below it are, so one figure reads one way here.
    m_total->setText(QStringLiteral("₹") + fmt::grouped(filteredTotal()));
    m_count->setText(QString::number(filteredCount()) + QStringLiteral(" invoices"));
    m_badge->setText(m_period);
    m_badge->setVisible(m_period != QLatin1String("All Time"));
    if (!m_loading)
        m_body->setCurrentIndex(shownRows().isEmpty() ? EmptyPage : ListPage);
}

void SalesListScreen::runSearch(const QString &text)
{
    m_searchPause->stop();
    m_searchText = text;
    reload(false);
}

void SalesListScreen::choosePeriod(const QString &period)
{
    m_period = period;
    m_periods->setCurrentText(period);
    {
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    m_searchPause->stop();
    m_searchText.clear();
    fetchSales();
}

QCoro::Task<void> SalesListScreen::fetchSales()
{
    auto reloadTask = reload(true);
    co_await reloadTask;
}

QCoro::Task<void> SalesListScreen::reload(bool showSpinner)
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<SalesListScreen> self(this);
    const int generation = ++m_generation;
    if (showSpinner)
        setLoading(true);
    const QString companyId = *AppGlobals::currentCompanyId;
    std::optional<SalesFilter> filter;
    std::optional<SalesSummary> summary;
    try {
        auto filterTask = salesFilterFor(companyId, m_period, QDate::currentDate(), m_searchText);
        filter = co_await filterTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        // The first rows are shown before the count and total are summed.
        auto loadTask = m_rows->load(*filter);
        co_await loadTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        m_loading = false;
        showRows();
        auto summaryTask = fetchSalesSummary(*filter);
        summary = co_await summaryTask;
    } catch (const std::exception &error) {
        const auto *backendError = dynamic_cast<const backend::BackendError *>(&error);
        logError(QStringLiteral("Error fetching sales: "),
            backendError ? backendError->toString() : QString::fromUtf8(error.what()));
    }
    if (!stillShown(self) || generation != m_generation)
        co_return;
    if (summary)
        m_summary = *summary;
    m_loading = false;
    showRows();
    Q_EMIT salesFetched();
}

void SalesListScreen::subscribeRealtime()
{
    if (!AppGlobals::currentCompanyId)
        return;
    const QString companyId = *AppGlobals::currentCompanyId;
    m_channel = backend::backend().channel(QStringLiteral("sales_list_live_") + companyId);
    QPointer<SalesListScreen> self(this);
    m_channel->on(SalesLiveColumns::table, SalesLiveColumns::companyId, companyId,
        [self](const backend::ChangeEvent &) {
            if (stillShown(self))
                self->fetchSales();
        });
    // Bills saved while the link was down were never announced.
    m_channel->onReconnect([self] {
        if (stillShown(self))
            self->fetchSales();
    });
    m_channel->subscribe();
}

QCoro::Task<void> SalesListScreen::showSaleOptions(backend::Record row)
{
    QPointer<SalesListScreen> self(this);
    auto showBottomSheetTask = Navigator::instance().showBottomSheet(makeOptionsSheet(row));
    const QVariant choice = co_await showBottomSheetTask;
    if (!stillShown(self))
        co_return;
    if (choice.toString() == QLatin1String("view")) {
        auto openDetailTask = openDetail(row);
        co_await openDetailTask;
    } else if (choice.toString() == QLatin1String("delete")) {
        auto confirmDeleteTask = ui::confirmDelete(QStringLiteral("Delete Invoice?"),
            QStringLiteral("Are you sure you want to delete this invoice? This action cannot be undone."));
        const bool confirmed = co_await confirmDeleteTask;
        if (confirmed && stillShown(self)) {
            auto deleteSaleTask = deleteSale(row);
            co_await deleteSaleTask;
        }
    }
}

QCoro::Task<void> SalesListScreen::openDetail(backend::Record row)
{
    QPointer<SalesListScreen> self(this);
    auto pushTask = Navigator::instance().push(makeSaleDetailScreen(row));
    co_await pushTask;
    if (stillShown(self))
        fetchSales();
}

QCoro::Task<void> SalesListScreen::openNewInvoice()
{
    QPointer<SalesListScreen> self(this);
    auto pushTask = Navigator::instance().push(makeSaleEditorScreen(std::nullopt));
    co_await pushTask;
    if (stillShown(self))
        fetchSales();
}

QCoro::Task<void> SalesListScreen::deleteSale(backend::Record row)
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<SalesListScreen> self(this);
    const QPointer<QDialog> loader
        = showLoaderDialog(new DeleteLoader(QStringLiteral("Deleting invoice...")));
    std::optional<QString> failure;
    try {
        auto task = SaleDeleter::deleteSale(row);
        co_await task;
    } catch (const backend::BackendError &error) {
        failure = error.message() == kSaleDeleteRefused ? QStringLiteral("Exception: ") + error.message()
                                                        : error.toString();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // The wait dialog never outlives the delete, even when the list closed.
    closeLoaderDialog(loader);
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error deleting sale: ") + *failure, SnackKind::Error);
    } else {
        showSnackBar(this, QStringLiteral("Invoice deleted"), SnackKind::Success);
        fetchSales();
    }
}

} // namespace sorvik::sales
