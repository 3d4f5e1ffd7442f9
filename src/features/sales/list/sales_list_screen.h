#pragma once

#include "backend/query.h"
#include "features/sales/list/sales_list_logic.h"
#include "core/money.h"

#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace sorvik::backend {
class Channel;
}

namespace sorvik::sales {

class SalesListRowsModel;

// The current company's sales invoices of a chosen period, newest first,
// with a search, the count and total shown, and per invoice the options to
// view (and print) or delete it. Kept current through a realtime channel.
// Reads a page of invoices at a time as the list scrolls; the count and the
// total come from the backend's aggregates.
class SalesListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SalesListScreen(QWidget *parent = nullptr);
    ~SalesListScreen() override;

    // The invoices read so far (the first pages of the period and search).
    const backend::Records &fetchedRows() const;
    const backend::Records &shownRows() const { return fetchedRows(); }
    QString period() const { return m_period; }
    bool loading() const { return m_loading; }
    bool hasRealtimeChannel() const { return m_channel != nullptr; }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> fetchSales();
    // Reads the list again for the text (typing waits for a pause first).
    void runSearch(const QString &text);
    // The invoices the period and search keep, all of them, not only those read.
    qint64 filteredCount() const { return m_summary.count; }
    Money filteredTotal() const { return m_summary.total; }
    static QString formatMoney(const QJsonValue &value);
    QCoro::Task<void> showSaleOptions(backend::Record row);
    QCoro::Task<void> deleteSale(backend::Record row);
    QCoro::Task<void> openNewInvoice();
    void choosePeriod(const QString &period);

Q_SIGNALS:
    // After each fetch has answered (tests wait for it).
    void salesFetched();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void subscribeRealtime();
    void setLoading(bool loading);
    void showRows();
    QCoro::Task<void> reload(bool showSpinner);
    QCoro::Task<void> openDetail(backend::Record row);

    SalesListRowsModel *m_rows = nullptr;
    SalesSummary m_summary;
    QString m_searchText;
    QTimer *m_searchPause = nullptr;
    int m_generation = 0; // answers of an older read are dropped
    QString m_period = QStringLiteral("This Month");
    bool m_loading = true;
    std::shared_ptr<backend::Channel> m_channel;

    QLineEdit *m_search = nullptr;
    QComboBox *m_periods = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_badge = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_floatingNew = nullptr;
};

} // namespace sorvik::sales
