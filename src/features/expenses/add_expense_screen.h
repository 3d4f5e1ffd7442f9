#pragma once

#include "features/expenses/expense_form.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sorvik {

// "Record Expense" / "Edit Expense": an amount, one of the eight categories,
// the mode, the day and a note. A save writes the row and its fund entry
// together; a delete (when editing) takes both away. Closes with true after
// a successful save or delete.
class AddExpenseScreen : public QWidget
{
    Q_OBJECT
public:
    // `expense`: the stored expense to edit; none for a new one.
    explicit AddExpenseScreen(
        std::optional<expenses::Expense> expense = std::nullopt, QWidget *parent = nullptr);

    bool isEditing() const { return m_editing; }
    const expenses::ExpenseForm &form() const { return m_form; }

    QCoro::Task<void> saveExpense();
    QCoro::Task<void> deleteExpense();

Q_SIGNALS:
    // A save or delete ended (either way).
    void finished();

private:
    QWidget *buildBar(QWidget *parent);
    void buildForm();
    void setSaving(bool saving);
    void showDate();
    QCoro::Task<void> pickDate();
    void readWidgets();

    bool m_editing = false;
    bool m_saving = false;
    expenses::ExpenseForm m_form;

    QLineEdit *m_amount = nullptr;
    QButtonGroup *m_categories = nullptr;
    QComboBox *m_mode = nullptr;
    QPushButton *m_date = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace sorvik

using sorvik::AddExpenseScreen;
