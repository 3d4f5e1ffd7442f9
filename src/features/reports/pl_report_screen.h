#pragma once

#include "features/reports/statement_figures.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class QComboBox;
class QFrame;
class QLabel;
class QStackedWidget;

namespace sorvik {

namespace reports {
class FigureRow;
}

// The profit and loss statement of one period preset: net sales, the cost
// of the goods sold, the gross profit, the expenses and the net profit or
// loss, with the tax collected and the discounts given beside the sales.
class PlReportScreen : public QWidget
{
    Q_OBJECT
    // Whether a load is running (a closed screen's load still runs to its end).
    Q_PROPERTY(bool loading READ isLoading)
public:
    explicit PlReportScreen(QWidget *parent = nullptr);

    const QString &period() const { return m_period; }
    bool isLoading() const { return m_loading; }
    // Loads the chosen period's figures; a newer load replaces this one.
    QCoro::Task<void> load();
    // A period picked: its figures load at once.
    QCoro::Task<void> choosePeriod(const QString &period);

private:
    void showFigures(const reports::ProfitAndLoss &figures);
    void showFailure(const QString &failure);

    QString m_period;
    bool m_loading = false;
    int m_loadsStarted = 0;
    QComboBox *m_periods = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_errorText = nullptr;
    QFrame *m_card = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_caption = nullptr;
    reports::FigureRow *m_sales = nullptr;
    reports::FigureRow *m_tax = nullptr;
    reports::FigureRow *m_discounts = nullptr;
    reports::FigureRow *m_cost = nullptr;
    reports::FigureRow *m_gross = nullptr;
    reports::FigureRow *m_expenses = nullptr;
    reports::FigureRow *m_net = nullptr;
};

} // namespace sorvik

using sorvik::PlReportScreen;
