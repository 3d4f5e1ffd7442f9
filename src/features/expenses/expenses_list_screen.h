#pragma once

#include "backend/query.h"
#include "features/expenses/expenses_page.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace sorvik::backend {
class Channel;
}

namespace sorvik {

namespace expenses {
class ExpensesRowsModel;
}

// "Expenses": the company's expenses of a period, newest first, a window of
// rows at a time, found by category or note (the search stays applied over
// every reload). Reloads on every change of the company's expenses. A row
// opens its options: edit in the expense editor, or delete.
class ExpensesListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ExpensesListScreen(QWidget *parent = nullptr);
    ~ExpensesListScreen() override;

    expenses::ExpensesRowsModel *rows() const { return m_rows; }
    QString period() const { return m_query.period; }
    void setPeriod(const QString &period);
    void setSearch(const QString &text);
    QPushButton *addButton() const { return m_addButton; }

    QCoro::Task<void> fetchExpenses();
    QCoro::Task<void> deleteExpense(expenses::Expense expense);
    QCoro::Task<void> openEditor(std::optional<expenses::Expense> expense);

Q_SIGNALS:
    // A delete ended (either way).
    void deleteFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void subscribeRealtime();
    void showPage();
    QCoro::Task<void> showExpenseOptions(expenses::Expense expense);
    QWidget *makeOptionsSheet(const expenses::Expense &expense);

    expenses::ExpensesQuery m_query;
    expenses::ExpensesRowsModel *m_rows = nullptr;
    std::shared_ptr<backend::Channel> m_channel;

    QWidget *m_content = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_periods = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_addButton = nullptr;
};

} // namespace sorvik

using sorvik::ExpensesListScreen;
