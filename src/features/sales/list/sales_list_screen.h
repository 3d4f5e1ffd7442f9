#pragma once

#include "backend/query.h"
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
class QStandardItemModel;

namespace sorvik::backend {
class Channel;
}

namespace sorvik::sales {

// The current company's sales invoices of a chosen period, newest first,
// with a search, the count and total shown, and per invoice the options to
// view (and print) or delete it. Kept current through a realtime channel.
class SalesListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SalesListScreen(QWidget *parent = nullptr);
    ~SalesListScreen() override;

    const backend::Records &fetchedRows() const { return m_fetched; }
    const backend::Records &shownRows() const { return m_shown; }
    QString period() const { return m_period; }
    bool loading() const { return m_loading; }
    bool hasRealtimeChannel() const { return m_channel != nullptr; }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> fetchSales();
    void runSearch(const QString &text);
    int filteredCount() const { return static_cast<int>(m_shown.size()); }
    Money filteredTotal() const;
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
    QCoro::Task<void> openDetail(backend::Record row);

    backend::Records m_fetched;
    backend::Records m_shown;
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
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_floatingNew = nullptr;
};

} // namespace sorvik::sales
