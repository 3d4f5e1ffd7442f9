#include "features/sales/returns/sales_returns_list_screen.h"

#include "backend/backend_error.h"
#include "backend/schema/sales_columns.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "shared/desktop/document_widgets.h"
#include "features/sales/returns/credit_note_accent.h"
#include "features/sales/returns/credit_note_row_delegate.h"
#include "features/sales/returns/credit_note_rows_model.h"
#include "features/sales/returns/sales_return_deleter.h"
#include "features/sales/returns/sales_return_editor_screen.h"
#include "features/sales/returns/sales_return_pdf.h"
#include "features/sales/returns/sales_returns_list_logic.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"
#include "shared/desktop/app_theme.h"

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

namespace sorvik::sales {

namespace {

using CreditNoteScreenColumns = backend::columns::SalesReturns;

enum BodyPage { LoadingPage, EmptyPage, ListPage };


} // namespace

SalesReturnsListScreen::SalesReturnsListScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SalesReturnsListScreen"));
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "salesReturnsListScreen");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(QStringLiteral("Sales Returns"), QStringLiteral("Credit Notes"), &back);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    connect(ui::addRefreshAction(bar), &QToolButton::clicked, this, [this] { fetch(); });
    layout->addWidget(bar);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 12, 16, 0);
    content->setSpacing(10);
    layout->addLayout(content, 1);

    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("returnsSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Search by return no. or party..."));
    m_searchField->setMinimumHeight(40);
    content->addWidget(m_searchField);
    // Each pause in typing reads the list once, not each keystroke.
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(250);
    connect(m_searchPause, &QTimer::timeout, this, [this] { applyFilters(); });
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_search = text;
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
    const QStringList labels = salesReturnMonthLabels();
    for (int month = 0; month < labels.size(); ++month) {
        auto *chip = new QPushButton(labels.at(month));
        chip->setObjectName(QStringLiteral("monthChip_") + labels.at(month));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        theme::setRole(chip, "creditNoteMonthChip");
        m_chips->addButton(chip, month);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    m_chips->button(0)->setChecked(true);
    chipScroll->setWidget(chipRow);
    content->addWidget(chipScroll);
    connect(m_chips, &QButtonGroup::idClicked, this,
        [this](int id) { chooseMonth(id == 0 ? std::nullopt : std::optional<int>(id)); });

    QWidget *summary = ui::makeRoundedCard();
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLayout->addWidget(ui::makeSectionLabel(QStringLiteral("TOTAL CREDITS")));
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("returnsTotalLabel"));
    theme::setRole(m_total, "creditNoteTotal");
    summaryLayout->addWidget(m_total);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("returnsCountLabel"));
    summaryLayout->addWidget(m_count);
    content->addWidget(summary);

    m_body = new QStackedWidget;
    m_body->addWidget(ui::makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    auto *empty = new QLabel(QStringLiteral("No credit notes found."));
    empty->setObjectName(QStringLiteral("emptyText"));
    empty->setAlignment(Qt::AlignCenter);
    theme::setRole(empty, "salesListScreenText");
    m_body->addWidget(empty);
    m_rows = new CreditNoteRowsModel(this);
    m_rowDelegate = new CreditNoteRowDelegate(this);
    QList<CreditNoteRowDelegate::Action> actions;
    if (StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("edit")))
        actions << CreditNoteRowDelegate::Action::Edit;
    actions << CreditNoteRowDelegate::Action::Print;
    if (StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("delete")))
        actions << CreditNoteRowDelegate::Action::Delete;
    m_rowDelegate->setActions(actions);
    connect(m_rowDelegate, &CreditNoteRowDelegate::actionClicked, this,
        [this](CreditNoteRowDelegate::Action action, const QModelIndex &index) {
            const backend::Record note = index.data(CreditNoteRowsModel::RecordRole).toJsonObject();
            switch (action) {
            case CreditNoteRowDelegate::Action::Edit:
                openEditor(records::textOf(note.value(QStringLiteral("id"))));
                break;
            case CreditNoteRowDelegate::Action::Print:
                printReturn(note);
                break;
            case CreditNoteRowDelegate::Action::Delete:
                deleteNote(note);
                break;
            }
        });
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("returnsList"));
    ui::setUpRecordList(m_list);
    theme::setRole(m_list, "salesReturnsListScreenList");
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setItemDelegate(m_rowDelegate);
    m_list->setModel(m_rows);
    m_body->addWidget(m_list);
    content->addWidget(m_body, 1);

    if (StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("create"))) {
        QPushButton *button = ui::makeFilledButton(
            QStringLiteral("+ New Credit Note"), kCreditNoteAccent, QStringLiteral("newCreditNoteButton"));
        button->setParent(this);
        button->setMinimumHeight(48);
        connect(button, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
        m_floatingNew = button;
    }

    installFocusRelease(this);
    showNotes();
    setLoading(true);
    fetch();
}

void SalesReturnsListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_floatingNew) {
        ui::placeFloatingButton(m_floatingNew);
        m_floatingNew->raise();
    }
}

const backend::Records &SalesReturnsListScreen::shownNotes() const
{
    return m_rows->notes();
}

void SalesReturnsListScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_body->setCurrentIndex(loading ? LoadingPage : (shownNotes().isEmpty() ? EmptyPage : ListPage));
}

QCoro::Task<void> SalesReturnsListScreen::applyFilters()
{
    auto reloadTask = reload(false);
    co_await reloadTask;
}

void SalesReturnsListScreen::chooseMonth(std::optional<int> month)
{
    m_month = month;
    m_chips->button(month.value_or(0))->setChecked(true);
    applyFilters();
}

void SalesReturnsListScreen::showNotes()
{
    m_total->setText(fmt::rupees2(notesTotal()));
    m_count->setText(QString::number(shownCount()) + QStringLiteral(" credit note(s)"));
    if (!m_loading)
        m_body->setCurrentIndex(shownNotes().isEmpty() ? EmptyPage : ListPage);
}

QCoro::Task<void> SalesReturnsListScreen::fetch()
{
    auto reloadTask = reload(true);
    co_await reloadTask;
}

QCoro::Task<void> SalesReturnsListScreen::reload(bool showSpinner)
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<SalesReturnsListScreen> self(this);
    const int generation = ++m_generation;
    m_searchPause->stop();
    if (showSpinner)
        setLoading(true);
    std::optional<CreditNotesSummary> summary;
    try {
        auto filterTask = creditNoteFilterFor(*AppGlobals::currentCompanyId, m_search, m_month);
        const CreditNoteFilter filter = co_await filterTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        // The first notes are shown before the count and total are summed.
        auto loadTask = m_rows->load(filter);
        co_await loadTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        m_loading = false;
        showNotes();
        auto summaryTask = fetchSalesReturnsSummary(filter);
        summary = co_await summaryTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching sales returns: "), errorText(error));
    }
    if (!stillShown(self) || generation != m_generation)
        co_return;
    if (summary)
        m_summary = *summary;
    m_loading = false;
    showNotes();
    Q_EMIT notesFetched();
}

QCoro::Task<void> SalesReturnsListScreen::openEditor(std::optional<QString> returnId)
{
    QPointer<SalesReturnsListScreen> self(this);
    auto pushTask = Navigator::instance().push(new AddSalesReturnScreen(returnId));
    co_await pushTask;
    if (stillShown(self))
        fetch();
}

QCoro::Task<void> SalesReturnsListScreen::deleteNote(backend::Record note)
{
    QPointer<SalesReturnsListScreen> self(this);
    auto confirmDeleteTask = ui::confirmDelete(QStringLiteral("Delete Credit Note?"),
        QStringLiteral("Delete ") + records::textOf(note.value(CreditNoteScreenColumns::returnNumber))
            + QStringLiteral("? Stock and balance will be reversed."));
    const bool confirmed = co_await confirmDeleteTask;
    if (!confirmed || !stillShown(self) || !AppGlobals::currentCompanyId)
        co_return;
    std::optional<QString> failure;
    try {
        auto task = SalesReturnDeleter::deleteReturn(note);
        co_await task;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error: ") + *failure, SnackKind::Error);
        co_return;
    }
    showSnackBar(this, QStringLiteral("Credit note deleted"), SnackKind::Success);
    fetch();
}

QCoro::Task<void> SalesReturnsListScreen::printReturn(backend::Record note)
{
    QPointer<SalesReturnsListScreen> self(this);
    std::optional<InvoicePdfArgs> args;
    QString failure;
    try {
        auto task = fetchSalesReturnPrintLines(records::textOf(note.value(QStringLiteral("id"))));
        const backend::Records lines = co_await task;
        // A stored figure that is no number is refused here, not mid-print.
        args = salesReturnReprintArgs(note, lines);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!stillShown(self))
        co_return;
    if (!args) {
        showSnackBar(this, QStringLiteral("PDF error: ") + failure, SnackKind::Error);
        co_return;
    }
    auto shareInvoicePdfTask = shareInvoicePdf(this, *args);
    co_await shareInvoicePdfTask;
}

} // namespace sorvik::sales
