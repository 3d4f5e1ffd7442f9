/*
 * Builds the editor for a single expense and carries out its save and delete. The constructor
 * fills a form from the stored expense or from defaults, then shows either a refusal page or the
 * widgets. Chips and the date picker write into the form at once, while amount, mode and note stay
 * in their widgets until a save collects them. Save and delete share one busy flag and follow the
 * same path: set the flag, wait for the backend, check that the screen is still shown, clear the
 * flag, emit finished() and close with true if there was a result.
 */
#include "features/expenses/add_expense_screen.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "core/date_bounds.h"
#include "core/expenses/expense_writes.h"
#include "core/permission_names.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/delete_loader.h"
#include "shared/desktop/editor_header.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/leave_guard.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;

namespace {

QLabel *expenseCaption(const QString &text)
{
    auto *label = new QLabel(text);
    theme::setRole(label, "financeCaption");
    return label;
}

// Gives no value both when nobody is signed in and when asking throws a std::exception; a save
// then goes ahead with an expense that has no user.
std::optional<QString> signedInUserId()
{
    try {
        if (const auto user = backend::backend().auth().currentUser())
            return user->id;
    } catch (const std::exception &) {
        // no account service: nobody is signed in
    }
    return std::nullopt;
}

} // namespace

AddExpenseScreen::AddExpenseScreen(std::optional<expenses::Expense> expense, QWidget *parent)
    : QWidget(parent)
    , m_editing(expense.has_value())
    , m_form(expenses::ExpenseForm::fromExpense(expense))
{
    setObjectName(u"AddExpenseScreen"_s);
    setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const QString action = m_editing ? u"edit"_s : u"create"_s;
    // A refused user gets only the refusal page: buildForm() never runs, so the widget pointers
    // stay null, and saveExpense() stops at its check of m_save.
    if (!StaffPermissions::hasAccess(permission::area::expenses, action)) {
        auto *bar = buildBar(nullptr);
        outer->addWidget(
            new AccessDeniedPage(bar, u"You don't have permission to "_s + action + u" expenses."_s));
        return;
    }
    outer->addWidget(buildBar(this));
    buildForm();
    // An amount the user typed (not one loaded for an edit) is work to keep.
    guardLeaving(this, [this] { return m_amount->isModified() && !m_amount->text().trimmed().isEmpty(); });
}

// `parent` serves only as a switch: null, as passed for the refusal page, leaves out the Delete
// button. The header itself is made with `this` in both cases.
QWidget *AddExpenseScreen::buildBar(QWidget *parent)
{
    QList<QWidget *> actions;
    if (parent && m_editing && StaffPermissions::hasAccess(permission::area::expenses, u"delete"_s)) {
        auto *remove = new QToolButton;
        remove->setObjectName(u"deleteExpenseButton"_s);
        remove->setText(u"Delete"_s);
        remove->setToolTip(u"Delete"_s);
        theme::setRole(remove, "financeDangerButton");
        connect(remove, &QToolButton::clicked, this, [this] { deleteExpense(); });
        actions << remove;
    }
    return ui::makeEditorHeader(
        this, m_editing ? u"Edit Expense"_s : u"Record Expense"_s, QString(), actions);
}

void AddExpenseScreen::buildForm()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(10);

    layout->addWidget(expenseCaption(u"EXPENSE AMOUNT"_s));
    m_amount = new QLineEdit(m_form.amount);
    m_amount->setObjectName(u"amountField"_s);
    m_amount->setPlaceholderText(u"0.00"_s);
    auto *rupee = new QLabel(u"₹"_s);
    theme::setRole(rupee, "financeFigure");
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(rupee);
    amountRow->addWidget(m_amount, 1);
    layout->addLayout(amountRow);

    layout->addWidget(expenseCaption(u"CATEGORY"_s));
    m_categories = new QButtonGroup(this);
    m_categories->setExclusive(true);
    auto *chips = new QGridLayout;
    const QStringList &names = expenses::expenseCategories();
    for (int i = 0; i < names.size(); ++i) {
        auto *chip = new QPushButton(names[i]);
        chip->setObjectName(u"categoryChip_"_s + names[i]);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        theme::setRole(chip, "financeChip");
        // A stored category outside the eight selects none until one is tapped.
        chip->setChecked(names[i] == m_form.category);
        // The button id is the index in expenseCategories(), which the click handler uses to look
        // the name up again. The grid has four columns: index 5 goes to row 5 / 4 = 1, column 5 %
        // 4 = 1.
        m_categories->addButton(chip, i);
        chips->addWidget(chip, i / 4, i % 4);
    }
    // idClicked comes from user clicks, not from setChecked(), so building the chips leaves the
    // stored category alone.
    connect(m_categories, &QButtonGroup::idClicked, this,
        [this](int id) { m_form.category = expenses::expenseCategories().value(id); });
    layout->addLayout(chips);

    layout->addWidget(expenseCaption(u"PAYMENT MODE"_s));
    m_mode = new QComboBox;
    m_mode->setObjectName(u"modeField"_s);
    m_mode->addItems({ expenses::kCash, expenses::kBank });
    // A stored mode other than the two stays as it is unless changed.
    if (m_mode->findText(m_form.mode) < 0)
        m_mode->addItem(m_form.mode);
    // A box that isn't editable can only select an entry it holds, so this has to follow the
    // adding of a stored mode that was missing.
    m_mode->setCurrentText(m_form.mode);
    layout->addWidget(m_mode);

    layout->addWidget(expenseCaption(u"DATE"_s));
    m_date = new QPushButton;
    m_date->setObjectName(u"dateButton"_s);
    m_date->setCursor(Qt::PointingHandCursor);
    connect(m_date, &QPushButton::clicked, this, [this] { pickDate(); });
    layout->addWidget(m_date);
    showDate();

    layout->addWidget(expenseCaption(u"NOTE / REFERENCE"_s));
    m_note = new QPlainTextEdit(m_form.note);
    m_note->setObjectName(u"noteField"_s);
    m_note->setPlaceholderText(u"E.g., Office internet bill"_s);
    m_note->setFixedHeight(QFontMetrics(m_note->font()).lineSpacing() * 3 + 16);
    layout->addWidget(m_note);

    m_save = new QPushButton(m_editing ? u"UPDATE EXPENSE"_s : u"SAVE EXPENSE"_s);
    m_save->setObjectName(u"saveExpenseButton"_s);
    m_save->setMinimumHeight(48);
    theme::setRole(m_save, "financePrimaryButton");
    connect(m_save, &QPushButton::clicked, this, [this] { saveExpense(); });
    layout->addSpacing(8);
    layout->addWidget(m_save);
    layout->addStretch(1);

    scroll->setWidget(body);
    this->layout()->addWidget(scroll);
    installFocusRelease(this);
}

void AddExpenseScreen::showDate()
{
    m_date->setText(m_form.date.date().toString(u"yyyy-MM-dd"_s));
}

QCoro::Task<void> AddExpenseScreen::pickDate()
{
    QPointer<AddExpenseScreen> self(this);
    const QDate today = QDate::currentDate();
    const DateBounds bounds { QDate(2020, 1, 1), today };
    // The stored day may lie before 2020 or after today, so it is brought within the bounds before
    // the dialog starts on it.
    auto *dialog = new DatePickerDialog(clampToBounds(m_form.date.date(), bounds), bounds);
    // Read when accepted: the navigator deletes the dialog once it closed.
    auto picked = std::make_shared<QDate>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, picked] { *picked = dialog->selectedDate(); });
    auto showing = Navigator::instance().showDialog(dialog);
    co_await showing;
    // A cancelled dialog leaves *picked as a default QDate, which is invalid, so the form keeps
    // its day. The screen is checked before m_form is touched because it may have gone during the
    // wait.
    if (!stillShown(self) || !picked->isValid())
        co_return;
    // A picked day is stored as its local midnight.
    m_form.date = QDateTime(*picked, QTime(0, 0));
    showDate();
}

// Category and date need no reading here, as their handlers update m_form when they change.
// Calling this before readExpenseForm() is what gets the typed text into the save.
void AddExpenseScreen::readWidgets()
{
    m_form.amount = m_amount->text();
    m_form.mode = m_mode->currentText();
    m_form.note = m_note->toPlainText();
}

// m_saving makes a new save or delete return at its start, and the disabled button shows that
// state; a running delete also turns the save button's text into an ellipsis. After a wait, call
// this only once the screen is known to exist.
void AddExpenseScreen::setSaving(bool saving)
{
    m_saving = saving;
    if (m_save) {
        m_save->setEnabled(!saving);
        m_save->setText(saving ? u"…"_s : (m_editing ? u"UPDATE EXPENSE"_s : u"SAVE EXPENSE"_s));
    }
}

QCoro::Task<void> AddExpenseScreen::saveExpense()
{
    if (m_saving || !m_save)
        co_return;
    readWidgets();
    const expenses::ExpenseFormReading reading = expenses::readExpenseForm(
        m_form, AppGlobals::currentCompanyId.value_or(QString()), signedInUserId());
    // An amount that can't be read ends the save before anything is sent, and finished() is still
    // emitted. Spaces alone count as empty and give an Info message; other refused text gives a
    // Warning.
    if (!reading.expense) {
        const bool empty = m_form.amount.trimmed().isEmpty();
        showSnackBar(this, reading.error, empty ? SnackKind::Info : SnackKind::Warning);
        Q_EMIT finished();
        co_return;
    }
    // The screen can be closed and deleted while the save runs, so `self` is set before the wait
    // and tested before any member is used after it.
    QPointer<AddExpenseScreen> self(this);
    setSaving(true);
    auto saving = expenses::saveExpense(AppGlobals::session(), *reading.expense);
    auto step
        = resultIfShown(this, std::move(saving), StepFailure { .logContext = u"Error saving expense: "_s });
    const std::optional<expenses::Expense> saved = co_await step;
    if (!stillShown(self))
        co_return;
    // The flag is cleared before finished() so that a listener finds the screen ready again.
    // Without a saved expense the screen stays open with its input, and the user can try again.
    setSaving(false);
    Q_EMIT finished();
    if (!saved)
        co_return;
    showSnackBar(this, m_editing ? u"Expense Updated Successfully!"_s : u"Expense Saved Successfully!"_s,
        SnackKind::Success);
    Navigator::instance().pop(this, true);
}

QCoro::Task<void> AddExpenseScreen::deleteExpense()
{
    if (m_saving || !m_editing)
        co_return;
    QPointer<AddExpenseScreen> self(this);
    auto asking = askConfirmation(
        u"Delete Expense?"_s, u"This action cannot be undone."_s, u"Delete"_s, theme::twRed600);
    const bool confirmed = co_await asking;
    if (!confirmed || !stillShown(self))
        co_return;
    setSaving(true);
    auto *loader = new QDialog;
    auto *loaderLayout = new QVBoxLayout(loader);
    loaderLayout->addWidget(new DeleteLoader(u"Deleting expense..."_s));
    QPointer<QDialog> loaderGuard(loader);
    Navigator::instance().showDialog(loader, false);

    // The row is asked back: one already gone is refused and changes nothing.
    auto deleting = expenses::deleteExpense(AppGlobals::session(), m_form.id);
    auto step = resultIfShown(
        this, std::move(deleting), StepFailure { .logContext = u"Error deleting expense: "_s });
    const std::optional<expenses::Expense> deleted = co_await step;
    // The loader is closed before the check on the screen, or it would stay up when the screen has
    // gone. Its QPointer turns null if the dialog was deleted meanwhile.
    if (loaderGuard)
        Navigator::instance().pop(loaderGuard.data());
    if (!stillShown(self))
        co_return;
    setSaving(false);
    Q_EMIT finished();
    if (!deleted)
        co_return;
    showSnackBar(this, u"Expense deleted"_s, SnackKind::Success);
    Navigator::instance().pop(this, true);
}

} // namespace sorvik
