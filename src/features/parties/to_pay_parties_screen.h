#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace sorvik {

namespace parties {
class ToPayRowsModel;
}

// Every party the business owes (balance below zero), Z to A, with the total
// owed. A tap opens the party's ledger; the list reloads when it closes, on
// the refresh button and on a pull-down. No realtime channel.
class ToPayPartiesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ToPayPartiesScreen(QWidget *parent = nullptr);

    QCoro::Task<void> fetch();
    void runFilter(const QString &query);
    parties::ToPayRowsModel *model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> fetchSummary();
    QCoro::Task<void> openLedger(int row);
    void showRows();

    parties::ToPayRowsModel *m_model = nullptr;
    QString m_search;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    QLineEdit *m_searchField = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListView *m_list = nullptr;
    bool m_loaded = false;
};

} // namespace sorvik
