#pragma once

#include "features/finance/fund_entry_form.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

namespace sorvik::finance {

// "Add Fund Entry": money in or out, cash or bank, the amount, the source
// and a note. "Save Entry" accepts; the screen reads the values.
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
};

// "Set Opening Balances": the two openings, filled with the current ones.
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
};

} // namespace sorvik::finance
