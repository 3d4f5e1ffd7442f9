/*
 * Shows a company's expenses in a searchable list and leads from a row to its editor or its
 * deletion. One query object holds company, period, search text and current day; setPeriod() and
 * setSearch() change it and call fetchExpenses(), which has the rows model load it. The model's
 * signals then make showPage() choose between spinner, empty text and list. Closing the editor, a
 * successful delete and a change reported by the realtime channel lead to the same fetch.
 */
#include "features/expenses/expenses_list_screen.h"

#include "backend/backend_client.h"
#include "backend/schema/expense_columns.h"
#include "core/expenses/expense_writes.h"
#include "core/period_presets.h"
#include "core/permission_names.h"
#include "features/expenses/add_expense_screen.h"
#include "features/expenses/expenses_rows_model.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/delete_loader.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/responsive.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;
using Expenses = backend::columns::Expenses;

namespace {

constexpr int kExpensesMaxWidth = 1320;
// The values are the page indexes in m_pages, so the pages must be inserted in this order.
enum ExpensesPage { ExpensesSpinnerPage, ExpensesEmptyPage, ExpensesListPage };

} // namespace

ExpensesListScreen::ExpensesListScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ExpensesListScreen"_s);
    setAttribute(Qt::WA_StyledBackground);
    // The company is read once here; the fetches and the realtime channel keep to it for the life
    // of the screen.
    m_query.companyId = AppGlobals::currentCompanyId.value_or(QString());
    m_rows = new expenses::ExpensesRowsModel(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QFrame;
    bar->setObjectName(u"financeTitleBar"_s);
    theme::setRole(bar, "financeTitleBar");
    auto *barLayout = new QHBoxLayout(bar);
    auto *back = new QToolButton;
    back->setObjectName(u"backButton"_s);
    back->setText(u"←"_s);
    back->setToolTip(u"Back"_s);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    barLayout->addWidget(back);
    auto *title = new QLabel(u"Expenses"_s);
    title->setObjectName(u"screenTitle"_s);
    theme::setRole(title, "sectionTitle");
    barLayout->addWidget(title, 1);
    outer->addWidget(bar);

    auto *centring = new QHBoxLayout;
    m_content = new QWidget;
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(16, 12, 16, 8);

    m_search = new QLineEdit;
    m_search->setObjectName(u"expenseSearchField"_s);
    m_search->setPlaceholderText(u"Search by category or note..."_s);
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &ExpensesListScreen::setSearch);
    content->addWidget(m_search);

    auto *caption = new QLabel(u"FILTER BY DATE"_s);
    theme::setRole(caption, "financeCaption");
    content->addWidget(caption);
    m_periods = new QComboBox;
    m_periods->setObjectName(u"periodChoice"_s);
    m_periods->addItems(periodPresetNames());
    m_periods->setCurrentText(m_query.period);
    // Connected after the box is filled: the first entry added to an empty box becomes current and
    // would be reported, overwriting the query's own start period.
    connect(m_periods, &QComboBox::currentTextChanged, this, &ExpensesListScreen::setPeriod);
    content->addWidget(m_periods);

    m_pages = new QStackedWidget;
    auto *spinnerPage = busyPage();

    auto *emptyPage = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    auto *wallet = new QLabel(u"₹"_s);
    wallet->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(wallet);
    auto *emptyText = new QLabel(u"No expenses found."_s);
    emptyText->setObjectName(u"emptyExpensesText"_s);
    emptyText->setAlignment(Qt::AlignCenter);
    theme::setRole(emptyText, "financeMuted");
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);

    m_list = new QListView;
    m_list->setObjectName(u"expensesList"_s);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new expenses::ExpenseCardDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    theme::setRole(m_list, "financeList");
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            showExpenseOptions(m_rows->rowAt(index.row()));
    });

    m_pages->insertWidget(ExpensesSpinnerPage, spinnerPage);
    m_pages->insertWidget(ExpensesEmptyPage, emptyPage);
    m_pages->insertWidget(ExpensesListPage, m_list);
    content->addWidget(m_pages, 1);
    centring->addWidget(m_content);
    outer->addLayout(centring, 1);
    // Both signals are needed: the loading state decides on the spinner, and a reset can change
    // the row count that decides between empty text and list.
    connect(m_rows, &expenses::ExpensesRowsModel::loadingChanged, this, &ExpensesListScreen::showPage);
    connect(m_rows, &QAbstractItemModel::modelReset, this, &ExpensesListScreen::showPage);

    // The button is a child of the screen outside any layout, so resizeEvent() has to place it. It
    // stays null for a user who may not create expenses.
    if (StaffPermissions::hasAccess(permission::area::expenses, u"create"_s)) {
        m_addButton = new QPushButton(u"+  Add Expense"_s, this);
        m_addButton->setObjectName(u"addExpenseButton"_s);
        m_addButton->setMinimumHeight(48);
        theme::setRole(m_addButton, "financePrimaryButton");
        connect(m_addButton, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    }

    installFocusRelease(this);
    m_pages->setCurrentIndex(ExpensesSpinnerPage);
    fetchExpenses();
    subscribeRealtime();
}

// The channel is null when no company was chosen, and the backend may already be gone when the
// screen is destroyed, so both are tested before the removal.
ExpensesListScreen::~ExpensesListScreen()
{
    if (m_channel && backend::hasBackend())
        backend::backend().removeChannel(m_channel);
}

void ExpensesListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // On desktop widths the content stops at 1320 and the layout centres it: a screen 1600 wide
    // leaves (1600 - 1320) / 2 = 140 on each side. QWIDGETSIZE_MAX lifts the limit again when the
    // window no longer counts as desktop.
    m_content->setMaximumWidth(Responsive::isDesktop(this) ? kExpensesMaxWidth : QWIDGETSIZE_MAX);
    if (m_addButton) {
        ui::placeFloatingButton(m_addButton);
        m_addButton->raise();
    }
}

void ExpensesListScreen::showPage()
{
    // Loading is asked first, so a model that is still empty while it loads shows the spinner, not
    // "No expenses found."
    if (m_rows->loading())
        m_pages->setCurrentIndex(ExpensesSpinnerPage);
    else
        m_pages->setCurrentIndex(m_rows->rowCount() == 0 ? ExpensesEmptyPage : ExpensesListPage);
}

// Serves both the drop-down and calls from code. A call from code sets the drop-down, whose signal
// calls this again; by then the query already holds the period, so the second call returns and
// only one fetch starts. That is why the query is updated first.
void ExpensesListScreen::setPeriod(const QString &period)
{
    if (period.isEmpty() || period == m_query.period)
        return;
    m_query.period = period;
    if (m_periods->currentText() != period)
        m_periods->setCurrentText(period);
    fetchExpenses();
}

void ExpensesListScreen::setSearch(const QString &text)
{
    // Lower-cased, not trimmed; the backend matches it in any letter case.
    if (text == m_query.search)
        return;
    // Stored before the field is set, for the same reason as in setPeriod(): setSearch("tea") from
    // code makes the field report "tea", which now equals the query and stops there.
    m_query.search = text;
    if (m_search->text() != text)
        m_search->setText(text);
    fetchExpenses();
}

QCoro::Task<void> ExpensesListScreen::fetchExpenses()
{
    // No company chosen: nothing is read.
    if (m_query.companyId.isEmpty())
        co_return;
    // Set anew on each fetch, so a reload after midnight doesn't go on counting periods from
    // yesterday.
    m_query.today = QDate::currentDate();
    auto loading = m_rows->load(m_query);
    co_await loading;
}

void ExpensesListScreen::subscribeRealtime()
{
    if (m_query.companyId.isEmpty())
        return;
    const QString companyId = m_query.companyId;
    m_channel = backend::backend().channel(u"expenses_list_live_"_s + companyId);
    QPointer<ExpensesListScreen> self(this);
    // The handler holds a QPointer instead of `this`, since a change may be reported after the
    // screen has gone. It is attached before subscribe() so that the first change already finds
    // it.
    m_channel->on(Expenses::table, Expenses::companyId, companyId, [self](const backend::ChangeEvent &) {
        if (stillShown(self))
            self->fetchExpenses();
    });
    m_channel->subscribe();
}

// The buttons only close the sheet with "edit" or "delete"; showExpenseOptions() compares with
// these exact words and does the work. A button the user has no permission for is left out.
QWidget *ExpensesListScreen::makeOptionsSheet(const expenses::Expense &expense)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(u"expenseOptionsSheet"_s);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 12, 20, 20);

    auto *summary = new QFrame;
    summary->setObjectName(u"financeCard"_s);
    theme::setRole(summary, "financeCard");
    auto *summaryLayout = new QVBoxLayout(summary);
    auto *category = new QLabel(expenses::shownExpenseCategory(expense));
    theme::setRole(category, "financeFigure");
    summaryLayout->addWidget(category);
    const QString &note = expense.note;
    if (!note.isEmpty()) {
        auto *noteLabel = new QLabel(note);
        theme::setRole(noteLabel, "financeMuted");
        summaryLayout->addWidget(noteLabel);
    }
    auto *dateAndAmount
        = new QLabel(expenses::shownExpenseDate(expense) + u"   "_s + expenses::shownExpenseAmount(expense));
    summaryLayout->addWidget(dateAndAmount);
    layout->addWidget(summary);

    auto *options = new QLabel(u"OPTIONS"_s);
    theme::setRole(options, "financeCaption");
    layout->addWidget(options);
    if (StaffPermissions::hasAccess(permission::area::expenses, u"edit"_s)) {
        auto *edit = new QPushButton(u"Edit Expense"_s);
        edit->setObjectName(u"editExpenseOption"_s);
        connect(edit, &QPushButton::clicked, sheet, [sheet] { Navigator::instance().pop(sheet, u"edit"_s); });
        layout->addWidget(edit);
    }
    if (StaffPermissions::hasAccess(permission::area::expenses, u"delete"_s)) {
        auto *remove = new QPushButton(u"Delete Expense"_s);
        remove->setObjectName(u"deleteExpenseOption"_s);
        theme::setRole(remove, "financeDangerButton");
        connect(
            remove, &QPushButton::clicked, sheet, [sheet] { Navigator::instance().pop(sheet, u"delete"_s); });
        layout->addWidget(remove);
    }
    return sheet;
}

// The expense is taken by value because the coroutine outlives the click and a reload may replace
// the model's rows while the sheet is open.
QCoro::Task<void> ExpensesListScreen::showExpenseOptions(expenses::Expense expense)
{
    QPointer<ExpensesListScreen> self(this);
    auto showing = Navigator::instance().showBottomSheet(makeOptionsSheet(expense));
    const QVariant choice = co_await showing;
    if (!stillShown(self))
        co_return;
    if (choice.toString() == QLatin1String("edit")) {
        co_await openEditor(expense);
    } else if (choice.toString() == QLatin1String("delete")) {
        // mid(1) drops the first character of the shown amount because the text brings its own
        // rupee sign; this relies on the amount starting with a sign of one character, so "₹250"
        // gives "250".
        const QString text = u"Delete "_s + expenses::shownExpenseCategory(expense) + u" expense of ₹"_s
            + expenses::shownExpenseAmount(expense).mid(1) + u"? This cannot be undone."_s;
        auto asking = askConfirmation(u"Delete Expense?"_s, text, u"Delete"_s, theme::twRed600);
        const bool confirmed = co_await asking;
        if (confirmed && stillShown(self))
            co_await deleteExpense(expense);
    }
}

QCoro::Task<void> ExpensesListScreen::openEditor(std::optional<expenses::Expense> expense)
{
    QPointer<ExpensesListScreen> self(this);
    auto *editor = new AddExpenseScreen(expense);
    auto opening = Navigator::instance().push(editor);
    co_await opening;
    // The editor's result isn't looked at: the list is read again even when nothing was saved.
    if (stillShown(self))
        co_await fetchExpenses();
}

// Asks nothing itself; the question comes in showExpenseOptions(), so other callers must confirm
// first.
QCoro::Task<void> ExpensesListScreen::deleteExpense(expenses::Expense expense)
{
    QPointer<ExpensesListScreen> self(this);
    auto *loader = new QDialog;
    auto *loaderLayout = new QVBoxLayout(loader);
    loaderLayout->addWidget(new DeleteLoader(u"Deleting expense..."_s));
    QPointer<QDialog> loaderGuard(loader);
    Navigator::instance().showDialog(loader, false);

    auto deleting = expenses::deleteExpense(AppGlobals::session(), expense.id);
    auto step = resultIfShown(
        this, std::move(deleting), StepFailure { .logContext = u"Error deleting expense: "_s });
    const std::optional<expenses::Expense> deleted = co_await step;
    if (loaderGuard)
        Navigator::instance().pop(loaderGuard.data());
    if (!stillShown(self))
        co_return;
    // Emitted for a failed delete too, but not when the screen has gone. Only a successful one
    // goes on to the message and the reload.
    Q_EMIT deleteFinished();
    if (!deleted)
        co_return;
    showSnackBar(this, u"Expense deleted"_s, SnackKind::Success);
    co_await fetchExpenses();
}

} // namespace sorvik
