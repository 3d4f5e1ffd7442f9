/*
 * Lists one kind's return notes with a search, month chips, a count and a total, and runs the
 * edit, print and delete of a row. Each change of filter ends in reload(), which loads the first
 * rows, then the summary, and uses m_generation to drop a read that a newer one has overtaken.
 * showRows() turns m_loading, m_summary and the model's rows into what is seen. Row actions work
 * on their own copy of the record, and the list is read again after an editor closes or a note is
 * deleted.
 */
#include "shared/desktop/documents/returns_list_screen.h"

#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/documents/list_row_texts.h"
#include "core/documents/return_notes.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_row_delegate.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/pdf_generator.h"

#include <QButtonGroup>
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

namespace {

// The values are indexes into m_body, so they must keep the order in which the constructor adds
// its pages: spinner, empty text, list.
enum ReturnsBodyPage { ReturnsLoadingPage, ReturnsEmptyPage, ReturnsListPage };

} // namespace

ReturnsListScreen::ReturnsListScreen(ReturnsListKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(std::move(kind))
{
    setObjectName(m_kind.screenName);
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *back = nullptr;
    QWidget *bar = makeTitleBar(m_kind.title, m_kind.subtitle, &back);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    connect(addRefreshAction(bar), &QToolButton::clicked, this, [this] { fetch(); });
    layout->addWidget(bar);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 12, 16, 0);
    content->setSpacing(10);
    layout->addLayout(content, 1);

    m_searchField = new QLineEdit;
    m_searchField->setObjectName(m_kind.searchName);
    m_searchField->setPlaceholderText(m_kind.searchPlaceholder);
    m_searchField->setMinimumHeight(40);
    content->addWidget(m_searchField);
    // Each pause in typing reads the list once, not each keystroke.
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(250);
    // false keeps the present rows in view while the search is read, so the list does not flicker
    // between words.
    connect(m_searchPause, &QTimer::timeout, this, [this] { reload(false); });
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_search = text;
        // Starting a running timer begins its 250 ms anew: with keys at 0, 100 and 200 ms, the one
        // read comes at 450 ms.
        m_searchPause->start();
    });

    auto *chipScroll = new QScrollArea;
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFixedHeight(48);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *chipRow = new QWidget;
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    m_chips = new QButtonGroup(this);
    const QStringList months = monthChoiceNames();
    for (int month = 0; month < months.size(); ++month) {
        auto *chip = new QPushButton(months.at(month));
        chip->setObjectName(m_kind.chipNamePrefix + months.at(month));
        chip->setCheckable(true);
        // The first chip stands for no month filter and is the one checked at the start.
        chip->setChecked(month == 0);
        chip->setCursor(Qt::PointingHandCursor);
        if (m_kind.chipRole)
            theme::setRole(chip, m_kind.chipRole);
        // The month's place in the list is the chip's id, which chooseMonth() uses to find it
        // again. The group is exclusive by default, so checking one chip releases the last.
        m_chips->addButton(chip, month);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    chipScroll->setWidget(chipRow);
    content->addWidget(chipScroll);
    // Id 0 becomes no month, while id 3 is passed on as 3.
    connect(m_chips, &QButtonGroup::idClicked, this,
        [this](int id) { chooseMonth(id == 0 ? std::nullopt : std::optional<int>(id)); });

    QWidget *summary = makeRoundedCard();
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLayout->addWidget(makeSectionLabel(m_kind.totalHeading));
    if (m_kind.totalRole) {
        m_total = new QLabel;
        theme::setRole(m_total, m_kind.totalRole);
    } else {
        m_total = coloured(QString(), theme::text, true);
    }
    m_total->setObjectName(m_kind.totalName);
    summaryLayout->addWidget(m_total);
    m_count = new QLabel;
    m_count->setObjectName(m_kind.countName);
    summaryLayout->addWidget(m_count);
    content->addWidget(summary);

    m_body = new QStackedWidget;
    // First of the three pages; the order of these addWidget calls must match ReturnsBodyPage.
    m_body->addWidget(makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    auto *empty = new QLabel(m_kind.emptyText);
    empty->setObjectName(QStringLiteral("emptyText"));
    empty->setAlignment(Qt::AlignCenter);
    if (m_kind.emptyRole)
        theme::setRole(empty, m_kind.emptyRole);
    m_body->addWidget(empty);
    m_list = new QListView;
    m_list->setObjectName(m_kind.listName);
    setUpRecordList(m_list);
    if (m_kind.listRole)
        theme::setRole(m_list, m_kind.listRole);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setItemDelegate(new DocumentRowDelegate(theme::text, m_list));
    // Copied into the row texts below, so that they hold their own column names and need nothing
    // from this screen.
    const documents::ListSource source = m_kind.source;
    const PagedRecordsModel::RowTexts rowTexts {
        [source](
            const backend::Record &note) { return documents::noteNumberText(note, source.numberColumn); },
        [source](
            const backend::Record &note) { return documents::notePartyAndDate(note, source.dateColumn); },
        m_kind.amountText,
    };
    // Owned by the list, as the delegate is, and so goes away with it.
    m_rows = new PagedRecordsModel(rowTexts, m_kind.firstPage, m_kind.nextPage, m_kind.failureLog, m_list);
    m_list->setModel(m_rows);
    m_body->addWidget(m_list);
    content->addWidget(m_body, 1);

    // Without the right to create, m_floatingNew stays null, which resizeEvent() allows for.
    if (StaffPermissions::hasAccess(m_kind.noteKind().permissionArea, QStringLiteral("create"))) {
        QPushButton *button
            = makeFilledButton(m_kind.floatingText, m_kind.floatingColour, m_kind.floatingName);
        // Put straight on the screen and in no layout, so it can float over the list;
        // resizeEvent() gives it its place.
        button->setParent(this);
        button->setMinimumHeight(48);
        button->raise();
        connect(button, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
        m_floatingNew = button;
    }

    installFocusRelease(this);
    // Fills in the total and count before the first read, which also covers having no company,
    // where reload() returns without drawing.
    showRows();
    fetch();
}

// No layout moves the floating button, so each new size has to place it again and lift it above
// the list.
void ReturnsListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_floatingNew) {
        placeFloatingButton(m_floatingNew);
        m_floatingNew->raise();
    }
}

// Refers to the model's own rows, which the next load changes; code that waits in between needs a
// copy, such as rowAt() gives.
const backend::Records &ReturnsListScreen::shownRows() const
{
    return m_rows->rows();
}

std::optional<backend::Record> ReturnsListScreen::rowAt(const QModelIndex &index) const
{
    const int row = index.data(DocumentRowDelegate::RecordIndexRole).toInt();
    // The validity check is needed because an invalid index has no data, which toInt() turns into
    // 0, and a click beside the rows would pick the first note.
    if (!index.isValid() || row < 0 || row >= shownRows().size())
        return std::nullopt;
    return shownRows().at(row);
}

// Loading goes before the row count, so an empty list under a running first read shows the spinner
// and not the empty text.
void ReturnsListScreen::showRows()
{
    m_total->setText(fmt::rupees2(m_summary.total));
    m_count->setText(m_kind.countText(m_summary.count));
    if (m_loading)
        m_body->setCurrentIndex(ReturnsLoadingPage);
    else
        m_body->setCurrentIndex(shownRows().isEmpty() ? ReturnsEmptyPage : ReturnsListPage);
}

// Reads at once without the typing pause, and leaves the search field's own text as it is.
void ReturnsListScreen::setSearch(const QString &text)
{
    m_search = text;
    reload(false);
}

void ReturnsListScreen::chooseMonth(std::optional<int> month)
{
    m_month = month;
    // Needed when the month is set by code. setChecked() does not raise idClicked, so this does
    // not call back into chooseMonth().
    if (QAbstractButton *chip = m_chips->button(month.value_or(0)))
        chip->setChecked(true);
    reload(false);
}

// The kind decides whether a refresh hides the rows behind the spinner; searching and choosing a
// month never do.
QCoro::Task<void> ReturnsListScreen::fetch()
{
    auto reloadTask = reload(!m_kind.quietReloads);
    co_await reloadTask;
}

QCoro::Task<void> ReturnsListScreen::reload(bool showSpinner)
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<ReturnsListScreen> self(this);
    // Each read remembers its number. If read 4 is still waiting when a chip starts read 5, read 4
    // finds that 4 is no longer the latest and leaves the screen to read 5.
    const int generation = ++m_generation;
    // m_search already has the latest text, so this read covers a pending pause, which would only
    // repeat it.
    m_searchPause->stop();
    if (showSpinner) {
        m_loading = true;
        showRows();
    }
    // Stays empty when anything below fails, so the last good total and count remain instead of
    // turning to zero.
    std::optional<documents::ListSummary> summary;
    try {
        auto filterTask = documents::monthFilter(*AppGlobals::currentCompanyId, m_search, m_month);
        const documents::ListFilter filter = co_await filterTask;
        const DocumentListRead read = documentListRead(m_kind.source, filter);
        if (!stillShown(self) || generation != m_generation)
            co_return;
        // The first notes are shown before the count and total are summed.
        auto loadTask = m_rows->load(read.page);
        co_await loadTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        // From here the new rows are in view; the total and count keep their former figures until
        // the summary arrives.
        m_loading = false;
        showRows();
        auto summaryTask = read.summary();
        summary = co_await summaryTask;
    } catch (const std::exception &error) {
        logError(m_kind.failureLog, errorText(error));
    }
    // A failed read comes through here as well. One that was overtaken must not end the loading
    // state, which now belongs to the newer read.
    if (!stillShown(self) || generation != m_generation)
        co_return;
    if (summary)
        m_summary = *summary;
    // Also clears the spinner after a failure, and one left on by an earlier read that this one
    // overtook.
    m_loading = false;
    showRows();
    // Sent after success and failure alike, but not for a read that was overtaken or had no
    // company.
    Q_EMIT notesFetched();
}

QCoro::Task<void> ReturnsListScreen::openEditor(std::optional<QString> returnId)
{
    QPointer<ReturnsListScreen> self(this);
    auto pushTask = Navigator::instance().push(m_kind.editor(std::move(returnId)));
    // What the editor returns is not looked at: the list is read again even if it was closed
    // without saving.
    co_await pushTask;
    if (stillShown(self))
        fetch();
}

QCoro::Task<void> ReturnsListScreen::editReturn(backend::Record note)
{
    // Hands on openEditor()'s task without awaiting it; the record is needed only until its id is
    // taken out.
    return openEditor(records::textOf(note.value(m_kind.idColumn)));
}

// The row has the note but not its lines, so these are fetched first. Nothing stored changes, so
// no new read of the list follows.
QCoro::Task<void> ReturnsListScreen::printReturn(backend::Record note)
{
    QPointer<ReturnsListScreen> self(this);
    std::optional<pdf::InvoicePdfRequest> request;
    QString failure;
    try {
        // A stored figure that is no number is refused here, not mid-print.
        auto linesTask
            = documents::fetchReturnedLines(m_kind.noteKind(), records::textOf(note.value(m_kind.idColumn)));
        const backend::Records lines = co_await linesTask;
        // Inside the try as well, because a stored value it cannot use is thrown, and then shown
        // like a failed read.
        request = m_kind.reprint(note, lines);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!stillShown(self))
        co_return;
    // No request means that the read or the reprint threw, and failure has the text.
    if (!request) {
        showSnackBar(this, QStringLiteral("PDF error: ") + failure, SnackKind::Error);
        co_return;
    }
    auto pdfTask = pdf::PdfGenerator::generateAndShareInvoicePdf(this, *request);
    co_await pdfTask;
}

// Printing asks for no further right, so someone who may neither edit nor delete is still offered
// it.
QList<ReturnAction> ReturnsListScreen::offeredActions() const
{
    QList<ReturnAction> actions;
    if (StaffPermissions::hasAccess(m_kind.noteKind().permissionArea, QStringLiteral("edit")))
        actions << ReturnAction::Edit;
    actions << ReturnAction::Print;
    if (StaffPermissions::hasAccess(m_kind.noteKind().permissionArea, QStringLiteral("delete")))
        actions << ReturnAction::Delete;
    return actions;
}

// Takes the record by value and moves it on, so the task keeps its note even if the list is loaded
// again meanwhile.
QCoro::Task<void> ReturnsListScreen::act(ReturnAction action, backend::Record note)
{
    switch (action) {
    case ReturnAction::Edit:
        return editReturn(std::move(note));
    case ReturnAction::Print:
        return printReturn(std::move(note));
    case ReturnAction::Delete:
        // Leaves the switch for the return below, so a further action needs its own case before
        // it.
        break;
    }
    return deleteReturn(std::move(note));
}

QCoro::Task<void> ReturnsListScreen::deleteReturn(backend::Record note)
{
    QPointer<ReturnsListScreen> self(this);
    auto confirmTask = confirmDelete(m_kind.deleteTitle,
        QStringLiteral("Delete ") + records::textOf(note.value(m_kind.source.numberColumn))
            + QStringLiteral("? Stock and balance will be reversed."));
    const bool confirmed = co_await confirmTask;
    // Looked at after the answer, since the screen or the company may have gone while the question
    // was open.
    if (!confirmed || !stillShown(self) || !AppGlobals::currentCompanyId)
        co_return;
    // Optional, so that an error with an empty text still counts as a failure and not as a
    // deletion.
    std::optional<QString> failure;
    try {
        auto deleteTask = m_kind.remove(note);
        co_await deleteTask;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error: ") + *failure, SnackKind::Error);
        co_return;
    }
    showSnackBar(this, m_kind.deletedText, SnackKind::Success);
    // The rows, count and total are read anew and not adjusted by hand, so all three follow what
    // is stored.
    fetch();
}

} // namespace sorvik::ui
