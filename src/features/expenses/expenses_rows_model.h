#pragma once

#include "features/expenses/expenses_page.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QStyledItemDelegate>

namespace sorvik::expenses {

// The expenses list's rows: the first window at a load, the next one as the
// view scrolls to the end. A reply that comes after a newer load changes
// nothing; a failed load keeps the rows shown and is logged.
class ExpensesRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kPage = 50;

    explicit ExpensesRowsModel(QObject *parent = nullptr);

    QCoro::Task<void> load(ExpensesQuery query);
    const Expense &rowAt(int row) const { return m_rows.at(row); }
    bool loading() const { return m_loading; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void loadingChanged();

private:
    QCoro::Task<void> loadNextPage();

    ExpensesQuery m_query;
    QList<Expense> m_rows;
    int m_generation = 0;
    bool m_loading = false;
    bool m_fetching = false;
    bool m_exhausted = true;
};

// What a row shows.
QString shownExpenseCategory(const Expense &expense); // "Other" when missing
QString shownExpenseDate(const Expense &expense); // the part before "T"
QString shownExpenseAmount(const Expense &expense); // "₹" and the amount, two decimals

// One card: the category in bold, the mode pill, the note, the date and the
// amount in red.
class ExpenseCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::expenses
