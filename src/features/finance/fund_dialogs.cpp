/*
 * Two forms for business funds: one for a manual entry, one for the two opening balances. Each
 * only collects text and choices and saves nothing itself; the caller takes the values once the
 * dialog is accepted. The save button runs the form's reading function on the current input and
 * closes the dialog only when that gives no error, so a mistake can be corrected without typing
 * everything again.
 */
#include "features/finance/fund_dialogs.h"

#include "core/number_format.h"
#include "shared/desktop/app_theme.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::finance {

using namespace Qt::StringLiterals;

namespace {

QPushButton *choiceTile(const QString &text, const QString &name, QButtonGroup *group, int id)
{
    auto *tile = new QPushButton(text);
    tile->setObjectName(name);
    tile->setCheckable(true);
    tile->setCursor(Qt::PointingHandCursor);
    theme::setRole(tile, "financeChip");
    // The id is what checkedId() later returns, so input() depends on the numbers given here. The
    // group does not own the tile; the dialog does, once the tile's layout is part of it.
    group->addButton(tile, id);
    return tile;
}

// The rupee sign is a placeholder, shown while the field is empty and not returned by text().
QLineEdit *rupeeField(const QString &name, const QString &text = {})
{
    auto *field = new QLineEdit(text);
    field->setObjectName(name);
    field->setPlaceholderText(u"₹ "_s);
    return field;
}

// Where a dialog says why it did not close, hidden until then.
QLabel *problemLine(const QString &name)
{
    auto *problem = new QLabel;
    problem->setObjectName(name);
    theme::setRole(problem, "dangerText");
    problem->setWordWrap(true);
    problem->hide();
    return problem;
}

// Closes `dialog` when `problem` is empty; otherwise keeps it open, with
// what was typed, and shows `problem` on `line`.
void acceptUnless(QDialog *dialog, QLabel *line, const QString &problem)
{
    line->setText(problem);
    // Hidden again on an empty problem, so a message from an earlier try does not stay.
    line->setVisible(!problem.isEmpty());
    if (problem.isEmpty())
        dialog->accept();
}

} // namespace

FundEntryDialog::FundEntryDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"fundEntryDialog"_s);
    setWindowTitle(u"Add Fund Entry"_s);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(u"Add Fund Entry"_s);
    theme::setRole(heading, "financeFigure");
    layout->addWidget(heading);
    auto *line = new QLabel(u"Track every cash/bank movement clearly."_s);
    theme::setRole(line, "financeMuted");
    layout->addWidget(line);

    layout->addWidget(new QLabel(u"Transaction Type"_s));
    m_direction = new QButtonGroup(this);
    auto *directions = new QHBoxLayout;
    directions->addWidget(choiceTile(u"Cash In"_s, u"cashInTile"_s, m_direction, 0));
    directions->addWidget(choiceTile(u"Cash Out"_s, u"cashOutTile"_s, m_direction, 1));
    // The group is exclusive by default, so with one tile checked from the start a click can move
    // the choice but not clear it.
    m_direction->button(0)->setChecked(true);
    layout->addLayout(directions);

    layout->addWidget(new QLabel(u"Account"_s));
    m_account = new QButtonGroup(this);
    auto *accounts = new QHBoxLayout;
    accounts->addWidget(choiceTile(u"Cash"_s, u"cashTile"_s, m_account, 0));
    accounts->addWidget(choiceTile(u"Bank"_s, u"bankTile"_s, m_account, 1));
    m_account->button(0)->setChecked(true);
    layout->addLayout(accounts);

    layout->addWidget(new QLabel(u"Amount"_s));
    m_amount = rupeeField(u"entryAmountField"_s);
    layout->addWidget(m_amount);
    layout->addWidget(new QLabel(u"Source / Purpose"_s));
    m_source = new QLineEdit;
    m_source->setObjectName(u"entrySourceField"_s);
    m_source->setPlaceholderText(u"Owner investment, rent paid, ATM deposit"_s);
    layout->addWidget(m_source);
    layout->addWidget(new QLabel(u"Note (optional)"_s));
    m_note = new QPlainTextEdit;
    m_note->setObjectName(u"entryNoteField"_s);
    // Room for two lines and a margin: a line spacing of 18 gives 52 pixels.
    m_note->setFixedHeight(QFontMetrics(m_note->font()).lineSpacing() * 2 + 16);
    layout->addWidget(m_note);
    m_problem = problemLine(u"entryProblem"_s);
    layout->addWidget(m_problem);

    auto *save = new QPushButton(u"Save Entry"_s);
    save->setObjectName(u"saveEntryButton"_s);
    theme::setRole(save, "financePrimaryButton");
    connect(save, &QPushButton::clicked, this, [this] {
        // The time is taken anew at each click. Only the error of this reading is used; the entry
        // itself is read again from input() by the caller.
        acceptUnless(this, m_problem, readManualEntry(input(), QDateTime::currentDateTime()).error);
    });
    layout->addWidget(save);
}

ManualEntryInput FundEntryDialog::input() const
{
    ManualEntryInput input;
    // The ids come from the constructor: 1 is Cash Out here and Bank below. With nothing checked,
    // checkedId() would be -1 and give Cash In and Cash.
    input.moneyIn = m_direction->checkedId() != 1;
    input.bank = m_account->checkedId() == 1;
    input.amount = m_amount->text();
    input.source = m_source->text();
    input.note = m_note->toPlainText();
    return input;
}

OpeningsDialog::OpeningsDialog(Money openingCash, Money openingBank, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"openingsDialog"_s);
    setWindowTitle(u"Set Opening Balances"_s);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(u"Set Opening Balances"_s);
    theme::setRole(title, "financeFigure");
    layout->addWidget(title);
    auto *form = new QFormLayout;
    // Filled with the openings passed in, to two decimals, so saving after changing one field
    // hands on the other as shown.
    m_cash = rupeeField(u"openingCashField"_s, fmt::fixed2(openingCash));
    m_bank = rupeeField(u"openingBankField"_s, fmt::fixed2(openingBank));
    form->addRow(u"Opening Cash"_s, m_cash);
    form->addRow(u"Opening Bank"_s, m_bank);
    layout->addLayout(form);
    m_problem = problemLine(u"openingsProblem"_s);
    layout->addWidget(m_problem);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(u"Cancel"_s);
    // A rejected dialog does not emit accepted(), so a caller that waits for that signal drops
    // what was typed.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *save = new QPushButton(u"Save"_s);
    save->setObjectName(u"saveOpeningsButton"_s);
    theme::setRole(save, "financePrimaryButton");
    connect(save, &QPushButton::clicked, this,
        [this] { acceptUnless(this, m_problem, readOpenings(cashText(), bankText()).error); });
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);
}

QString OpeningsDialog::cashText() const
{
    // The text as typed, not yet checked; readOpenings() judges it together with the bank text.
    return m_cash->text();
}

QString OpeningsDialog::bankText() const
{
    return m_bank->text();
}

} // namespace sorvik::finance
