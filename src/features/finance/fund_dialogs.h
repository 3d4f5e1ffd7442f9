#pragma once

#include "features/finance/fund_entry_form.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace sorvik::finance {

// "Add Fund Entry": money in or out, cash or bank, the amount, the source
// and a note. "Save Entry" accepts an amount that reads; otherwise the
// dialog stays open with what was typed and says what is wrong. The screen
// reads the values.
class FundEntryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FundEntryDialog(QWidget *parent = nullptr);
    ManualEntryInput input() const;

private:
    QButtonGroup *m_direction = nullptr;
    QButtonGroup *m_account = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_source = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLabel *m_problem = nullptr;
};

// "Set Opening Balances": the two openings, filled with the current ones.
// "Save" accepts openings that read; otherwise the dialog stays open with
// what was typed and says what is wrong.
class OpeningsDialog : public QDialog
{
    Q_OBJECT
public:
    OpeningsDialog(Money openingCash, Money openingBank, QWidget *parent = nullptr);
    QString cashText() const;
    QString bankText() const;

private:
    QLineEdit *m_cash = nullptr;
    QLineEdit *m_bank = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace sorvik::finance
