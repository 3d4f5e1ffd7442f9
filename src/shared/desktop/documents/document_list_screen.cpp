#include "shared/desktop/documents/document_list_screen.h"

#include "backend/backend_client.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/documents/document_delete.h"
#include "core/error_text.h"
#include "core/period_presets.h"
#include "core/staff_permissions.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/delete_loader.h"
#include "shared/desktop/document_row_delegate.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/documents/document_options_sheet.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/loader_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::ui {

DocumentListRead documentListRead(documents::ListSource source, documents::ListFilter filter)
{
    return {
        [source, filter](paging::LastRow last, int count) {
            return documents::fetchListPage(source, filter, std::move(last), count);
        },
        [source, filter] { return documents::fetchListSummary(source, filter); },
    };
}

namespace {

enum DocumentBodyPage { DocumentLoadingPage, DocumentEmptyPage, DocumentListPage };

} // namespace

DocumentListScreen::DocumentListScreen(DocumentListKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(std::move(kind))
{
    setObjectName(m_kind.screenName);
    setAttribute(Qt::WA_StyledBackground);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *back = nullptr;
    m_titleBar = makeTitleBar(m_kind.title, {}, &back);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    connect(addRefreshAction(m_titleBar), &QToolButton::clicked, this, [this] { fetch(); });
    layout->addWidget(m_titleBar);

    m_content = new QVBoxLayout;
    m_content->setContentsMargins(16, 12, 16, 0);
    m_content->setSpacing(10);
    layout->addLayout(m_content, 1);

    m_search = new QLineEdit;
    m_search->setObjectName(m_kind.searchName);
    m_search->setPlaceholderText(m_kind.searchPlaceholder);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    // A search reads the backend: it waits for a pause in the typing.
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(250);
    connect(m_searchPause, &QTimer::timeout, this, [this] { reload(false); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchText = text;
        m_searchPause->start();
    });

    m_periods = new QComboBox;
    m_periods->setObjectName(QStringLiteral("periodDropdown"));
    m_periods->addItems(periodPresetNames());
    connect(m_periods, &QComboBox::textActivated, this, &DocumentListScreen::choosePeriod);
}

DocumentListScreen::~DocumentListScreen()
{
    if (m_channel && backend::hasBackend())
        backend::backend().removeChannel(m_channel);
}

bool DocumentListScreen::mayCreate() const
{
    return StaffPermissions::hasAccess(m_kind.permissionArea, QStringLiteral("create"));
}

void DocumentListScreen::start(QWidget *emptyPage, const QString &floatingText, const QString &floatingName)
{
    m_body = new QStackedWidget;
    m_body->addWidget(makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    m_body->addWidget(emptyPage);
    m_list = new QListView;
    m_list->setObjectName(m_kind.listName);
    setUpRecordList(m_list);
    if (m_kind.listRole)
        theme::setRole(m_list, m_kind.listRole);
    m_list->setItemDelegate(new DocumentRowDelegate(m_kind.amountColour, m_list));
    m_rows = new PagedRecordsModel(
        m_kind.rowTexts, m_kind.firstPage, m_kind.nextPage, m_kind.failureLog, m_list);
    m_list->setModel(m_rows);
    m_body->addWidget(m_list);
    m_content->addWidget(m_body, 1);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int row = index.data(DocumentRowDelegate::RecordIndexRole).toInt();
        if (row >= 0 && row < shownRows().size())
            showOptions(shownRows().at(row));
    });

    if (mayCreate()) {
        m_floatingNew = makeFilledButton(floatingText, theme::accent, floatingName);
        m_floatingNew->setParent(this);
        m_floatingNew->setMinimumHeight(48);
        m_floatingNew->raise();
        connect(m_floatingNew, &QPushButton::clicked, this, [this] { openNew(false); });
    }

    installFocusRelease(this);
    showRows();
    fetch();
    subscribeRealtime();
}

void DocumentListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_floatingNew)
        placeFloatingButton(m_floatingNew);
}

const backend::Records &DocumentListScreen::shownRows() const
{
    return m_rows->rows();
}

void DocumentListScreen::showRows()
{
    showSummary();
    if (m_loading)
        m_body->setCurrentIndex(DocumentLoadingPage);
    else
        m_body->setCurrentIndex(shownRows().isEmpty() ? DocumentEmptyPage : DocumentListPage);
}

void DocumentListScreen::runSearch(const QString &text)
{
    m_searchPause->stop();
    m_searchText = text;
    reload(false);
}

void DocumentListScreen::choosePeriod(const QString &period)
{
    m_period = period;
    m_periods->setCurrentText(period);
    {
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    m_searchPause->stop();
    m_searchText.clear();
    fetch();
}

QCoro::Task<void> DocumentListScreen::fetch()
{
    auto reloadTask = reload(true);
    co_await reloadTask;
}

void DocumentListScreen::readAgain()
{
    reload(!m_kind.quietReloads);
}

QCoro::Task<void> DocumentListScreen::reload(bool showSpinner)
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<DocumentListScreen> self(this);
    const int generation = ++m_generation;
    if (showSpinner) {
        m_loading = true;
        showRows();
    }
    const QString companyId = *AppGlobals::currentCompanyId;
    std::optional<documents::ListSummary> summary;
    try {
        // The search stays applied across reloads (a realtime event, a return).
        auto filterTask = documents::periodFilter(companyId, m_period, QDate::currentDate(), m_searchText);
        const documents::ListFilter filter = co_await filterTask;
        const DocumentListRead read = documentListRead(m_kind.source, filter);
        if (!stillShown(self) || generation != m_generation)
            co_return;
        // The first rows are shown before the count and total are summed.
        auto loadTask = m_rows->load(read.page);
        co_await loadTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        m_loading = false;
        showRows();
        auto summaryTask = read.summary();
        summary = co_await summaryTask;
    } catch (const std::exception &error) {
        logError(m_kind.failureLog, errorText(error));
    }
    if (!stillShown(self) || generation != m_generation)
        co_return;
    if (summary)
        m_summary = *summary;
    m_loading = false;
    showRows();
    Q_EMIT fetched();
}

void DocumentListScreen::subscribeRealtime()
{
    if (!AppGlobals::currentCompanyId)
        return;
    const QString companyId = *AppGlobals::currentCompanyId;
    m_channel = backend::backend().channel(m_kind.channelPrefix + companyId);
    QPointer<DocumentListScreen> self(this);
    m_channel->on(
        m_kind.source.table, m_kind.liveCompanyColumn, companyId, [self](const backend::ChangeEvent &) {
            if (stillShown(self))
                self->readAgain();
        });
    // Documents saved while the link was down were never announced.
    m_channel->onReconnect([self] {
        if (stillShown(self))
            self->readAgain();
    });
    m_channel->subscribe();
}

QCoro::Task<void> DocumentListScreen::showOptions(backend::Record row)
{
    QPointer<DocumentListScreen> self(this);
    auto sheetTask = Navigator::instance().showBottomSheet(makeDocumentOptionsSheet(m_kind, row));
    const QVariant choice = co_await sheetTask;
    if (!stillShown(self))
        co_return;
    if (choice.toString() == QLatin1String("view")) {
        auto openTask = openDetail(row);
        co_await openTask;
    } else if (choice.toString() == QLatin1String("delete")) {
        auto confirmTask = confirmDelete(m_kind.deleteTitle, m_kind.deleteQuestion(row));
        const bool confirmed = co_await confirmTask;
        if (confirmed && stillShown(self)) {
            auto deleteTask = deleteRow(row);
            co_await deleteTask;
        }
    }
}

QCoro::Task<void> DocumentListScreen::openDetail(backend::Record row)
{
    QWidget *detail = m_kind.detailScreen(row);
    if (!detail)
        co_return;
    QPointer<DocumentListScreen> self(this);
    auto pushTask = Navigator::instance().push(detail);
    const QVariant result = co_await pushTask;
    if (stillShown(self) && (!m_kind.reloadAfterDetailOnlyWhenChanged || result.toBool()))
        readAgain();
}

QCoro::Task<void> DocumentListScreen::openNew(bool reloadOnlyAfterSave)
{
    QWidget *editor = m_kind.newScreen();
    if (!editor)
        co_return;
    QPointer<DocumentListScreen> self(this);
    auto pushTask = Navigator::instance().push(editor);
    const QVariant result = co_await pushTask;
    if (stillShown(self) && (!reloadOnlyAfterSave || result.toBool()))
        readAgain();
}

QCoro::Task<void> DocumentListScreen::deleteRow(backend::Record row)
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<DocumentListScreen> self(this);
    const QPointer<QDialog> loader = showLoaderDialog(new DeleteLoader(m_kind.deletingText));
    std::optional<QString> failure;
    try {
        auto deleteTask = m_kind.remove(row);
        co_await deleteTask;
    } catch (const std::exception &error) {
        failure = documents::deleteFailureText(error);
    }
    // The wait dialog never outlives the delete, even when the list closed.
    closeLoaderDialog(loader);
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, m_kind.deleteFailedPrefix + *failure, SnackKind::Error);
    } else {
        showSnackBar(this, m_kind.deletedText, SnackKind::Success);
        readAgain();
    }
}

} // namespace sorvik::ui
