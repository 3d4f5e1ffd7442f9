#pragma once

#include "features/reports/statement_figures.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QStackedWidget;

namespace sorvik {

namespace reports {
class FigureRow;
}

// The company's position now: stock, receivables, cash and bank against
// what it owes its suppliers, and the difference as its net worth. The
// expenses are shown for information: they already lowered cash or bank.
class BalanceSheetScreen : public QWidget
{
    Q_OBJECT
    // Whether a load is running (a closed screen's load still runs to its end).
    Q_PROPERTY(bool loading READ isLoading)
public:
    explicit BalanceSheetScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    // Reads every figure again; a newer load replaces this one.
    QCoro::Task<void> load();

private:
    void showSheet(const reports::BalanceSheet &sheet);

    bool m_loading = false;
    int m_loadsStarted = 0;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_netWorth = nullptr;
    QLabel *m_health = nullptr;
    QLabel *m_assetsCard = nullptr;
    QLabel *m_liabilitiesCard = nullptr;
    QLabel *m_fundsError = nullptr;
    reports::FigureRow *m_stock = nullptr;
    reports::FigureRow *m_receivables = nullptr;
    reports::FigureRow *m_cash = nullptr;
    reports::FigureRow *m_bank = nullptr;
    reports::FigureRow *m_totalAssets = nullptr;
    reports::FigureRow *m_payables = nullptr;
    reports::FigureRow *m_totalLiabilities = nullptr;
    reports::FigureRow *m_expenses = nullptr;
    reports::FigureRow *m_closing = nullptr;
};

} // namespace sorvik

using sorvik::BalanceSheetScreen;
