#include "features/purchases/list/purchase_list_screen.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "features/purchases/common/purchase_bill_delete.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/delete_loader.h"
#include "shared/desktop/document_row_delegate.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/loader_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/paged_records_model.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/screen_routes.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

enum PurchaseBodyPage { PurchaseLoadingPage, PurchaseEmptyPage, PurchaseListPage };

bool mayCreatePurchases()
{
    return StaffPermissions::hasAccess(QStringLiteral("purchases"), QStringLiteral("create"));
}

// The options sheet of one bill; closes with "view" or "delete".
QWidget *makePurchaseOptionsSheet(const backend::Record &bill)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("purchaseOptionsSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 20);
    QWidget *card = ui::makeRoundedCard();
    auto *cardLayout = new QHBoxLayout(card);
    auto *texts = new QVBoxLayout;
    auto *name = new ElidedLabel(purchaseSupplierName(bill));
    name->setObjectName(QStringLiteral("optionsSupplier"));
    texts->addWidget(name);
    QString number = records::textOf(bill.value(QStringLiteral("bill_number")));
    if (number.isEmpty())
        number = QStringLiteral("N/A");
    texts->addWidget(new QLabel(QStringLiteral("Bill: ") + number + QStringLiteral("  •  ")
                                + records::datePart(bill.value(QStringLiteral("bill_date")))));
    cardLayout->addLayout(texts, 1);
    cardLayout->addWidget(ui::coloured(purchaseAmountText(bill.value(QStringLiteral("total_amount"))), theme::text, true));
    layout->addWidget(card);
    layout->addWidget(ui::makeSectionLabel(QStringLiteral("OPTIONS")));

    auto *view = new QPushButton(QStringLiteral("View Details"));
    view->setObjectName(QStringLiteral("viewDetailsButton"));
    view->setMinimumHeight(44);
    layout->addWidget(view);
    QObject::connect(view, &QPushButton::clicked, sheet,
                     [sheet] { Navigator::instance().pop(sheet, QStringLiteral("view")); });
    if (StaffPermissions::hasAccess(QStringLiteral("purchases"), QStringLiteral("delete"))) {
        QPushButton *remove = ui::makeFilledButton(QStringLiteral("Delete Bill"), theme::danger,
                                                   QStringLiteral("deleteBillButton"));
        remove->setMinimumHeight(44);
        layout->addWidget(remove);
        QObject::connect(remove, &QPushButton::clicked, sheet,
                         [sheet] { Navigator::instance().pop(sheet, QStringLiteral("delete")); });
    }
    return sheet;
}

} // namespace

PurchaseListScreen::PurchaseListScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PurchaseListScreen"));
    setAttribute(Qt::WA_StyledBackground);
    const bool canCreate = mayCreatePurchases();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(QStringLiteral("Purchase Bills"), {}, &back);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    connect(ui::addRefreshAction(bar), &QToolButton::clicked, this, [this] { fetchPurchases(); });
    // The import registers its screen itself; until it does, nothing is offered.
    Navigator *navigator = Navigator::current();
    if (canCreate && navigator && navigator->routes().contains(routes::kImportPurchase)) {
        auto *import = new QToolButton(bar);
        import->setObjectName(QStringLiteral("importBillButton"));
        import->setText(QStringLiteral("Import Bill"));
        import->setToolTip(QStringLiteral("Import Bill"));
        if (auto *barLayout = bar->layout())
            barLayout->addWidget(import);
        connect(import, &QToolButton::clicked, this, [this] { openImport(); });
    }
    layout->addWidget(bar);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 12, 16, 0);
    content->setSpacing(10);
    layout->addLayout(content, 1);

    QWidget *header = ui::makeRoundedCard();
    auto *headerLayout = new QVBoxLayout(header);
    m_summaryRow = new QWidget;
    auto *summaryLayout = new QHBoxLayout(m_summaryRow);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("purchaseCountLabel"));
    summaryLayout->addWidget(m_count);
    summaryLayout->addStretch(1);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("purchaseTotalLabel"));
    summaryLayout->addWidget(m_total);
    headerLayout->addWidget(m_summaryRow);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("purchaseSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Search by bill no or supplier..."));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    headerLayout->addWidget(m_search);
    // A search reads the backend: it waits for a pause in the typing.
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(250);
    connect(m_searchPause, &QTimer::timeout, this, [this] { reload(false); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchText = text;
        m_searchPause->start();
    });

    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("Period")));
    periodRow->addStretch(1);
    m_periods = new QComboBox;
    m_periods->setObjectName(QStringLiteral("periodDropdown"));
    m_periods->addItems(periodPresetNames());
    periodRow->addWidget(m_periods);
    headerLayout->addLayout(periodRow);
    connect(m_periods, &QComboBox::textActivated, this, &PurchaseListScreen::choosePeriod);
    content->addWidget(header);

    m_body = new QStackedWidget;
    m_body->addWidget(ui::makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *emptyTitle = new QLabel(QStringLiteral("No purchase bills in this period"));
    emptyTitle->setObjectName(QStringLiteral("emptyText"));
    emptyLayout->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(new QLabel(QStringLiteral("Create your first purchase bill or change the date filter.")), 0,
                           Qt::AlignHCenter);
    if (canCreate) {
        QPushButton *newBill = ui::makeFilledButton(QStringLiteral("New Bill"), theme::accent,
                                                    QStringLiteral("emptyNewBillButton"));
        emptyLayout->addWidget(newBill, 0, Qt::AlignHCenter);
        connect(newBill, &QPushButton::clicked, this, [this] { openNewBill(true); });
    }
    emptyLayout->addStretch(2);
    m_body->addWidget(empty);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("purchaseList"));
    ui::setUpRecordList(m_list);
    m_list->setItemDelegate(new ui::DocumentRowDelegate(theme::text, m_list));
    m_rows = new ui::PagedRecordsModel(
        {purchaseSupplierName, purchaseBillLine,
         [](const backend::Record &bill) { return purchaseAmountText(bill.value(QStringLiteral("total_amount"))); }},
        kPurchaseFirstPage, kPurchaseNextPage, QStringLiteral("Error fetching purchases: "), m_list);
    m_list->setModel(m_rows);
    m_body->addWidget(m_list);
    content->addWidget(m_body, 1);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int row = index.data(ui::DocumentRowDelegate::RecordIndexRole).toInt();
        if (row >= 0 && row < shownRows().size())
            showPurchaseOptions(shownRows().at(row));
    });

    if (canCreate) {
        m_floatingNew = ui::makeFilledButton(QStringLiteral("+ New Bill"), theme::accent,
                                             QStringLiteral("newBillButton"));
        m_floatingNew->setParent(this);
        m_floatingNew->setMinimumHeight(48);
        m_floatingNew->raise();
        connect(m_floatingNew, &QPushButton::clicked, this, [this] { openNewBill(false); });
    }

    installFocusRelease(this);
    showRows();
    fetchPurchases();
    subscribeRealtime();
}

PurchaseListScreen::~PurchaseListScreen()
{
    if (m_channel && backend::hasBackend())
        backend::backend().removeChannel(m_channel);
}

void PurchaseListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_floatingNew) {
        ui::placeFloatingButton(m_floatingNew);
    }
}

const backend::Records &PurchaseListScreen::shownRows() const
{
    return m_rows->rows();
}

void PurchaseListScreen::showRows()
{
    m_count->setText(billCountText(filteredCount()));
    m_total->setText(fmt::rupees2(filteredTotal()));
    m_summaryRow->setVisible(!m_loading && !shownRows().isEmpty());
    if (m_loading)
        m_body->setCurrentIndex(PurchaseLoadingPage);
    else
        m_body->setCurrentIndex(shownRows().isEmpty() ? PurchaseEmptyPage : PurchaseListPage);
}

void PurchaseListScreen::runSearch(const QString &text)
{
    m_searchPause->stop();
    m_searchText = text;
    reload(false);
}

void PurchaseListScreen::choosePeriod(const QString &period)
{
    m_period = period;
    m_periods->setCurrentText(period);
    {
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    m_searchPause->stop();
    m_searchText.clear();
    fetchPurchases();
}

QCoro::Task<void> PurchaseListScreen::fetchPurchases()
{
    auto reloadTask = reload(true);
    co_await reloadTask;
}

QCoro::Task<void> PurchaseListScreen::reload(bool showSpinner)
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<PurchaseListScreen> self(this);
    const int generation = ++m_generation;
    if (showSpinner) {
        m_loading = true;
        showRows();
    }
    const QString companyId = *AppGlobals::currentCompanyId;
    std::optional<PurchaseSummary> summary;
    try {
        // The search stays applied across reloads (a realtime event, a return).
        auto filterTask = purchaseFilterFor(companyId, m_period, QDate::currentDate(), m_searchText);
        const PurchaseFilter filter = co_await filterTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        auto loadTask = m_rows->load(
            [filter](int from, int count) { return fetchPurchasePage(filter, from, count); });
        co_await loadTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        auto summaryTask = fetchPurchaseSummary(filter);
        summary = co_await summaryTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching purchases: "), errorText(error));
    }
    if (!stillShown(self) || generation != m_generation)
        co_return;
    if (summary)
        m_summary = *summary;
    m_loading = false;
    showRows();
    Q_EMIT purchasesFetched();
}

void PurchaseListScreen::subscribeRealtime()
{
    if (!AppGlobals::currentCompanyId)
        return;
    const QString companyId = *AppGlobals::currentCompanyId;
    m_channel = backend::backend().channel(QStringLiteral("purchase_bills_live_") + companyId);
    QPointer<PurchaseListScreen> self(this);
    m_channel->on(QStringLiteral("purchase_bills"), QStringLiteral("company_id"), companyId,
                  [self](const backend::ChangeEvent &) {
                      if (stillShown(self))
                          self->reload(false);
                  });
    m_channel->subscribe();
}

QCoro::Task<void> PurchaseListScreen::showPurchaseOptions(backend::Record bill)
{
    QPointer<PurchaseListScreen> self(this);
    auto sheetTask = Navigator::instance().showBottomSheet(makePurchaseOptionsSheet(bill));
    const QVariant choice = co_await sheetTask;
    if (!stillShown(self))
        co_return;
    if (choice.toString() == QLatin1String("view")) {
        auto openTask = openDetail(bill);
        co_await openTask;
    } else if (choice.toString() == QLatin1String("delete")) {
        auto confirmTask = ui::confirmDelete(QStringLiteral("Delete Bill?"),
                                             QStringLiteral("Delete purchase bill ")
                                                 + records::textOf(bill.value(QStringLiteral("bill_number")))
                                                 + QStringLiteral("? This cannot be undone."));
        const bool confirmed = co_await confirmTask;
        if (confirmed && stillShown(self)) {
            auto deleteTask = deletePurchase(bill);
            co_await deleteTask;
        }
    }
}

QCoro::Task<void> PurchaseListScreen::openDetail(backend::Record bill)
{
    QPointer<PurchaseListScreen> self(this);
    QWidget *detail = Navigator::instance().routes().build(routes::kPurchaseDetail, bill);
    if (!detail)
        co_return;
    auto pushTask = Navigator::instance().push(detail);
    const QVariant result = co_await pushTask;
    if (stillShown(self) && result.toBool())
        reload(false);
}

QCoro::Task<void> PurchaseListScreen::openNewBill(bool reloadOnlyAfterSave)
{
    QPointer<PurchaseListScreen> self(this);
    QWidget *editor = Navigator::instance().routes().build(routes::kNewPurchase);
    if (!editor)
        co_return;
    auto pushTask = Navigator::instance().push(editor);
    const QVariant result = co_await pushTask;
    if (stillShown(self) && (!reloadOnlyAfterSave || result.toBool()))
        reload(false);
}

QCoro::Task<void> PurchaseListScreen::openImport()
{
    QWidget *import = Navigator::instance().routes().build(routes::kImportPurchase);
    if (!import)
        co_return;
    QPointer<PurchaseListScreen> self(this);
    auto pushTask = Navigator::instance().push(import);
    co_await pushTask;
    if (stillShown(self))
        reload(false);
}

QCoro::Task<void> PurchaseListScreen::deletePurchase(backend::Record bill)
{
    QPointer<PurchaseListScreen> self(this);
    const QPointer<QDialog> loader = showLoaderDialog(new DeleteLoader(QStringLiteral("Deleting purchase...")));
    std::optional<QString> failure;
    try {
        auto deleteTask = deletePurchaseBill(bill, PurchaseDeleteFrom::List);
        co_await deleteTask;
    } catch (const std::exception &error) {
        failure = purchaseDeleteFailureText(error);
    }
    // The wait dialog never outlives the delete, even when the list closed.
    closeLoaderDialog(loader);
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error deleting purchase: ") + *failure, SnackKind::Error);
    } else {
        showSnackBar(this, QStringLiteral("Purchase Bill deleted successfully"), SnackKind::Success);
        reload(false);
    }
}

} // namespace sorvik::purchases
