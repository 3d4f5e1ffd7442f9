/*
 * Runs a document list as a DocumentListKind describes it: the constructor builds the parts, the
 * subclass lays them out, and start() adds the rows and makes the first read. Searches, period
 * choices, refreshes, realtime events and closed screens lead to reload(), which reads the rows,
 * then the summary, and shows them through showRows(). A generation number shared by the reloads
 * lets only the newest one change the screen. The coroutines hold a QPointer to the screen and
 * test it before touching the screen after a wait, because the screen may close meanwhile.
 */
#include "shared/desktop/documents/document_list_screen.h"

#include "backend/backend_client.h"
#include "core/debug_log.h"
#include "core/documents/return_notes.h"
#include "core/error_text.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/delete_loader.h"
#include "shared/desktop/document_row_delegate.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/documents/document_options_sheet.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/loader_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/pdf_generator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::ui {

QLabel *makeEmptyListText(const QString &text, const char *role)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setAlignment(Qt::AlignCenter);
    if (role)
        theme::setRole(label, role);
    return label;
}

namespace {

// The values are the page indexes of m_body. The constructor adds the spinner and then the list,
// which first sits at 1; start() inserts the empty page at 1 and so moves the list to 2. Changing
// that order breaks showRows().
enum DocumentBodyPage { DocumentLoadingPage, DocumentEmptyPage, DocumentListPage };

} // namespace

// The search field, the period field and the total card are only created here, without a parent.
// The subclass has to put them into a layout, which gives them an owner and a place; m_body waits
// for start().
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
    m_titleBar = makeTitleBar(m_kind.title, m_kind.subtitle, &back);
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
    m_search->setMinimumHeight(40);
    // A search reads the backend: it waits for a pause in the typing.
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(250);
    connect(m_searchPause, &QTimer::timeout, this, [this] { reload(false); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchText = text;
        // Each keystroke starts the 250 ms again, so letters typed at 0, 100 and 200 ms lead to
        // one read at about 450 ms.
        m_searchPause->start();
    });

    m_periodField = m_kind.periods == ListPeriods::Months ? makeMonthChips() : makePresets();
    if (m_kind.totalCard)
        m_totalCard = makeTotalCard(*m_kind.totalCard);

    m_body = new QStackedWidget;
    m_body->addWidget(makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    m_list = new QListView;
    m_list->setObjectName(m_kind.listName);
    setUpRecordList(m_list);
    if (m_kind.listRole)
        theme::setRole(m_list, m_kind.listRole);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // A view owns neither its delegate nor its model, so both get the list as their parent and are
    // deleted with it.
    m_list->setItemDelegate(new DocumentRowDelegate(m_kind.amountColour, m_list));
    m_rows = new PagedRecordsModel(
        m_kind.rowTexts, m_kind.firstPage, m_kind.nextPage, m_kind.failureLog, m_list);
    m_list->setModel(m_rows);
    m_body->addWidget(m_list);
    if (m_kind.optionsCard)
        connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
            if (const std::optional<backend::Record> row = rowAt(index))
                showOptions(*row);
        });
}

DocumentListScreen::~DocumentListScreen()
{
    // The channel exists only if subscribeRealtime() opened one, and it is removed only while
    // there is still a backend to ask.
    if (m_channel && backend::hasBackend())
        backend::backend().removeChannel(m_channel);
}

QWidget *DocumentListScreen::makePresets()
{
    m_periods = new QComboBox;
    m_periods->setObjectName(QStringLiteral("periodDropdown"));
    m_periods->addItems(periodPresetNames());
    // textActivated comes only from a choice by the user, so the setCurrentText() in
    // choosePeriod() does not call choosePeriod() again.
    connect(m_periods, &QComboBox::textActivated, this, &DocumentListScreen::choosePeriod);
    return m_periods;
}

QWidget *DocumentListScreen::makeMonthChips()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(48);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *row = new QWidget;
    auto *chips = new QHBoxLayout(row);
    chips->setContentsMargins(0, 0, 0, 0);
    // A button group is exclusive by default: checking one chip unchecks the one before.
    m_chips = new QButtonGroup(this);
    const QStringList months = monthChoiceNames();
    for (int month = 0; month < months.size(); ++month) {
        auto *chip = new QPushButton(months.at(month));
        chip->setObjectName(m_kind.chipNamePrefix + months.at(month));
        chip->setCheckable(true);
        chip->setChecked(month == 0);
        chip->setCursor(Qt::PointingHandCursor);
        if (m_kind.chipRole)
            theme::setRole(chip, m_kind.chipRole);
        m_chips->addButton(chip, month);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    scroll->setWidget(row);
    // A chip's id is its index in the month names. Id 0 becomes no month, which keeps every month,
    // while id 3 becomes month 3. idClicked is not sent by setChecked(), so chooseMonth() can
    // check a chip without being called again.
    connect(m_chips, &QButtonGroup::idClicked, this,
        [this](int id) { chooseMonth(id == 0 ? std::nullopt : std::optional<int>(id)); });
    return scroll;
}

QWidget *DocumentListScreen::makeTotalCard(const ListTotalCard &card)
{
    QWidget *summary = makeRoundedCard();
    auto *summaryLayout = new QHBoxLayout(summary);
    auto *texts = new QVBoxLayout;
    texts->addWidget(makeSectionLabel(card.heading));
    if (card.totalRole) {
        m_total = new QLabel;
        theme::setRole(m_total, card.totalRole);
    } else {
        m_total = coloured(QString(), theme::text, true);
    }
    m_total->setObjectName(card.totalName);
    texts->addWidget(m_total);
    m_count = new QLabel;
    m_count->setObjectName(card.countName);
    if (card.countRole)
        theme::setRole(m_count, card.countRole);
    texts->addWidget(m_count);
    summaryLayout->addLayout(texts, 1);
    // Without a badge role m_badge stays null, which showRows() tests before using it.
    if (card.badgeRole) {
        m_badge = new QLabel;
        m_badge->setObjectName(QStringLiteral("periodBadge"));
        theme::setRole(m_badge, card.badgeRole);
        summaryLayout->addWidget(m_badge, 0, Qt::AlignTop);
    }
    return summary;
}

bool DocumentListScreen::mayCreate() const
{
    return StaffPermissions::hasAccess(m_kind.documentKind().permissionArea, QStringLiteral("create"));
}

// To be called once, after the subclass has filled content(), because the rows go below what is
// there already. It cannot move into the base constructor: showRows() calls the virtual
// showSummary(), and a call from there would not reach the subclass.
void DocumentListScreen::start(QWidget *emptyPage)
{
    m_body->insertWidget(DocumentEmptyPage, emptyPage);
    m_content->addWidget(m_body, 1);

    if (mayCreate()) {
        m_floatingNew = makeFilledButton(m_kind.floatingText, m_kind.floatingColour, m_kind.floatingName);
        m_floatingNew->setParent(this);
        m_floatingNew->setMinimumHeight(48);
        m_floatingNew->raise();
        connect(m_floatingNew, &QPushButton::clicked, this, [this] { openNew(false); });
    }

    installFocusRelease(this);
    // m_loading is true from the beginning, so this shows the spinner and an empty summary before
    // the first answer.
    showRows();
    // The returned task is dropped on purpose here and in the signal handlers: a QCoro task starts
    // at once and runs on without its handle.
    fetch();
    subscribeRealtime();
}

void DocumentListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before start(), and staff without the right to create have no button at
    // all.
    if (m_floatingNew) {
        placeFloatingButton(m_floatingNew);
        m_floatingNew->raise();
    }
}

const backend::Records &DocumentListScreen::shownRows() const
{
    return m_rows->rows();
}

// Returns a copy, so the record stays whole when a reload replaces the rows while a sheet or
// dialog is open.
std::optional<backend::Record> DocumentListScreen::rowAt(const QModelIndex &index) const
{
    // An invalid index has no data, and toInt() makes 0 of that, which would pass as the first
    // row. The validity test below is therefore needed besides the range test.
    const int row = index.data(DocumentRowDelegate::RecordIndexRole).toInt();
    if (!index.isValid() || row < 0 || row >= shownRows().size())
        return std::nullopt;
    return shownRows().at(row);
}

// Brings the widgets in line with the current state and reads nothing, so reload() can call it at
// every stage: for the spinner, for the first rows and for the summary.
void DocumentListScreen::showRows()
{
    if (const std::optional<ListTotalCard> &card = m_kind.totalCard) {
        m_total->setText(card->totalText(m_summary.total));
        m_count->setText(card->countText(m_summary.count));
        if (m_badge) {
            m_badge->setText(m_period);
            m_badge->setVisible(m_period != QLatin1String("All Time"));
        }
    }
    showSummary();
    // Loading goes first: the spinner covers the list even if the model still holds rows.
    if (m_loading)
        m_body->setCurrentIndex(DocumentLoadingPage);
    else
        m_body->setCurrentIndex(shownRows().isEmpty() ? DocumentEmptyPage : DocumentListPage);
}

// Reads at once, without the typing pause, and leaves the text in the search field as it is.
void DocumentListScreen::runSearch(const QString &text)
{
    m_searchText = text;
    reload(false);
}

void DocumentListScreen::choosePeriod(const QString &period)
{
    // A kind with month chips has no dropdown, and the call then changes nothing; chooseMonth()
    // does the same for a kind with presets.
    if (!m_periods)
        return;
    m_period = period;
    m_periods->setCurrentText(period);
    {
        // Clearing the field would otherwise send textChanged and start the typing pause for a
        // search nobody typed.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    // With the signal blocked the stored search does not follow the field. Left as it was, it
    // would still filter the new period.
    m_searchText.clear();
    fetch();
}

void DocumentListScreen::chooseMonth(std::optional<int> month)
{
    if (!m_chips)
        return;
    m_month = month;
    // No month maps back to the chip with id 0, so a call from code marks the same chip as a click
    // would.
    if (QAbstractButton *chip = m_chips->button(month.value_or(0)))
        chip->setChecked(true);
    reload(false);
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

// Each call takes the next generation and gives up after a wait once a newer call has begun. If
// read 4 is waiting when read 5 starts, 4 ends at its next check without changing m_loading or
// sending fetched(). Read 5 then ends the spinner, even if 4 had started it and 5 was asked for
// none.
QCoro::Task<void> DocumentListScreen::reload(bool showSpinner)
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<DocumentListScreen> self(this);
    const int generation = ++m_generation;
    // This read takes the search as typed so far: a pause still running
    // would only read it again.
    m_searchPause->stop();
    if (showSpinner) {
        m_loading = true;
        showRows();
    }
    // The copy keeps this read on one company, even if the global changes during a wait.
    const QString companyId = *AppGlobals::currentCompanyId;
    std::optional<documents::ListSummary> summary;
    try {
        // The search stays applied across reloads (a realtime event, a return).
        auto filterTask = m_kind.periods == ListPeriods::Months
            ? documents::monthFilter(companyId, m_searchText, m_month)
            : documents::periodFilter(companyId, m_period, QDate::currentDate(), m_searchText);
        const documents::ListFilter filter = co_await filterTask;
        const DocumentListRead read = documentListRead(m_kind.source, filter);
        // The order of the two tests matters: m_generation belongs to the screen and may be read
        // only once the screen is known to exist.
        if (!stillShown(self) || generation != m_generation)
            co_return;
        // The first rows are shown before the count and total are summed.
        auto loadTask = m_rows->load(read.page);
        co_await loadTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        // The rows replace the spinner now. Until the sum arrives, the count and total beside them
        // are those of the previous read.
        m_loading = false;
        showRows();
        auto summaryTask = read.summary();
        summary = co_await summaryTask;
    } catch (const std::exception &error) {
        // A failure is only logged. The code below still runs, so the spinner goes away and
        // fetched() is sent after a failed read too.
        logError(m_kind.failureLog, errorText(error));
    }
    if (!stillShown(self) || generation != m_generation)
        co_return;
    // Empty after a failure, in which case the last known count and total stay.
    if (summary)
        m_summary = *summary;
    m_loading = false;
    showRows();
    Q_EMIT fetched();
}

void DocumentListScreen::subscribeRealtime()
{
    if (!AppGlobals::currentCompanyId || m_kind.channelPrefix.isEmpty())
        return;
    const QString companyId = *AppGlobals::currentCompanyId;
    m_channel = backend::backend().channel(m_kind.channelPrefix + companyId);
    // The handlers may be called when the screen is gone, so they hold a guarded pointer instead
    // of this. Both are set before subscribe(), so that no event arrives without a handler.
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

// The row is taken by value because the coroutine outlives its caller: the click handler's own
// copy is gone as soon as the sheet makes this wait.
QCoro::Task<void> DocumentListScreen::showOptions(backend::Record row)
{
    QPointer<DocumentListScreen> self(this);
    auto sheetTask = Navigator::instance().showBottomSheet(makeDocumentOptionsSheet(m_kind, row));
    const QVariant choice = co_await sheetTask;
    if (!stillShown(self))
        co_return;
    // A sheet closed without a choice gives neither word, and nothing happens.
    if (choice.toString() == QLatin1String("view")) {
        auto openTask = openRow(row);
        co_await openTask;
    } else if (choice.toString() == QLatin1String("delete")) {
        auto deleteTask = askToDelete(row);
        co_await deleteTask;
    }
}

QList<RowAction> DocumentListScreen::offeredActions() const
{
    const QString area = m_kind.documentKind().permissionArea;
    QList<RowAction> actions;
    if (StaffPermissions::hasAccess(area, QStringLiteral("edit")))
        actions << RowAction::Edit;
    if (m_kind.reprint)
        actions << RowAction::Print;
    if (StaffPermissions::hasAccess(area, QStringLiteral("delete")))
        actions << RowAction::Delete;
    return actions;
}

// Not a coroutine itself: it hands on the task of the method it picks, so awaiting it waits for
// the whole action. Delete goes through the question first, unlike a direct call of deleteRow().
QCoro::Task<void> DocumentListScreen::act(RowAction action, backend::Record row)
{
    switch (action) {
    case RowAction::Edit:
        return openRow(std::move(row));
    case RowAction::Print:
        return printRow(std::move(row));
    case RowAction::Delete:
        break;
    }
    return askToDelete(std::move(row));
}

QCoro::Task<void> DocumentListScreen::askToDelete(backend::Record row)
{
    QPointer<DocumentListScreen> self(this);
    auto confirmTask = confirmDelete(m_kind.deleteTitle, m_kind.deleteQuestion(row));
    const bool confirmed = co_await confirmTask;
    if (confirmed && stillShown(self)) {
        auto deleteTask = deleteRow(std::move(row));
        co_await deleteTask;
    }
}

QCoro::Task<void> DocumentListScreen::openRow(backend::Record row)
{
    QWidget *screen = m_kind.rowScreen ? m_kind.rowScreen(row) : nullptr;
    if (!screen)
        co_return;
    QPointer<DocumentListScreen> self(this);
    auto pushTask = Navigator::instance().push(screen);
    const QVariant result = co_await pushTask;
    // A kind whose screen reports changes is read again only when that screen closes with true;
    // for other kinds any closing reads again.
    if (stillShown(self) && (!m_kind.rowScreenClosesWithChange || result.toBool()))
        readAgain();
}

QCoro::Task<void> DocumentListScreen::openNew(bool reloadOnlyAfterSave)
{
    QWidget *editor = m_kind.newScreen ? m_kind.newScreen() : nullptr;
    if (!editor)
        co_return;
    QPointer<DocumentListScreen> self(this);
    auto pushTask = Navigator::instance().push(editor);
    const QVariant result = co_await pushTask;
    // The floating button passes false, so the list is read again even after an editor was left
    // without saving.
    if (stillShown(self) && (!reloadOnlyAfterSave || result.toBool()))
        readAgain();
}

QCoro::Task<void> DocumentListScreen::printRow(backend::Record row)
{
    QPointer<DocumentListScreen> self(this);
    std::optional<pdf::InvoicePdfRequest> request;
    // The error is kept until after the check below, since the screen that would show it may have
    // closed during the read.
    QString failure;
    try {
        // A stored figure that is no number is refused here, not mid-print.
        auto linesTask = documents::fetchReturnedLines(
            m_kind.documentKind(), records::textOf(row.value(m_kind.idColumn)));
        const backend::Records lines = co_await linesTask;
        request = m_kind.reprint(row, lines);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!stillShown(self))
        co_return;
    if (!request) {
        showSnackBar(this, QStringLiteral("PDF error: ") + failure, SnackKind::Error);
        co_return;
    }
    // The request lives in this coroutine's frame, so it stays valid until the PDF task has ended.
    auto pdfTask = pdf::PdfGenerator::generateAndShareInvoicePdf(this, *request);
    co_await pdfTask;
}

// Deletes without asking; askToDelete() is the way in that confirms first. The row is not taken
// out of the model here: it leaves the list through the read that follows a success, and a failure
// leaves the list as it was.
QCoro::Task<void> DocumentListScreen::deleteRow(backend::Record row)
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<DocumentListScreen> self(this);
    QPointer<QDialog> loader;
    if (!m_kind.deletingText.isEmpty())
        loader = showLoaderDialog(new DeleteLoader(m_kind.deletingText));
    // Holding a text marks a failure, even an empty one, so the outcome does not depend on what
    // deleteFailureText returns.
    std::optional<QString> failure;
    try {
        auto deleteTask = m_kind.remove(row);
        co_await deleteTask;
    } catch (const std::exception &error) {
        failure = m_kind.deleteFailureText(error);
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
