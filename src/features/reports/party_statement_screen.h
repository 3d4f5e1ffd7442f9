#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

namespace sorvik {

namespace reports {
class PartyStatementModel;
}

// Every party with its balance and whether the business is to receive from
// it, to pay it, or is settled; a search narrows the list by name or type,
// and a click opens the party's ledger, after which the list reads again.
class PartyStatementScreen : public QWidget
{
    Q_OBJECT
    // Whether a load is running (a closed screen's load still runs to its end).
    Q_PROPERTY(bool loading READ isLoading)
public:
    explicit PartyStatementScreen(QWidget *parent = nullptr);

    reports::PartyStatementModel *model() const { return m_model; }
    bool isLoading() const { return m_loading; }
    // Reads the parties matching the search; a newer load replaces this one.
    QCoro::Task<void> load();
    void setSearch(const QString &text);
    // Opens the ledger of the party in `row` with a copy of its record, and
    // reads the list again once the ledger closes.
    QCoro::Task<void> openLedger(int row);

private:
    void showState();

    reports::PartyStatementModel *m_model = nullptr;
    bool m_loading = false;
    int m_loadsStarted = 0;
    QLineEdit *m_search = nullptr;
    QLabel *m_countLine = nullptr;
    QStackedWidget *m_pages = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_errorText = nullptr;
};

} // namespace sorvik

using sorvik::PartyStatementScreen;
