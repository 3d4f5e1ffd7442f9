#pragma once

#include "backend/query.h"
#include "features/purchases/list/purchase_list_logic.h"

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

namespace sorvik::ui {
class PagedRecordsModel;
}

namespace sorvik::purchases {

// The current company's purchase bills of a chosen period, newest first,
// with a search over bill number and supplier, the count and total of the
// bills it keeps, and per bill its details or its delete. Reads a window of
// bills at a time; the count and total come from the backend's aggregates.
// Kept current through a realtime channel.
class PurchaseListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PurchaseListScreen(QWidget *parent = nullptr);
    ~PurchaseListScreen() override;

    // The bills read so far (the first pages of the period and search).
    const backend::Records &shownRows() const;
    QString period() const { return m_period; }
    bool loading() const { return m_loading; }
    bool hasRealtimeChannel() const { return m_channel != nullptr; }
    qint64 filteredCount() const { return m_summary.count; }
    Money filteredTotal() const { return m_summary.total; }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> fetchPurchases();
    // Reads the list again for the text (typing waits for a pause first).
    void runSearch(const QString &text);
    void choosePeriod(const QString &period);
    QCoro::Task<void> showPurchaseOptions(backend::Record bill);
    QCoro::Task<void> deletePurchase(backend::Record bill);

Q_SIGNALS:
    // After each fetch has answered (tests wait for it).
    void purchasesFetched();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void subscribeRealtime();
    void showRows();
    QCoro::Task<void> reload(bool showSpinner);
    QCoro::Task<void> openDetail(backend::Record bill);
    QCoro::Task<void> openNewBill(bool reloadOnlyAfterSave);
    QCoro::Task<void> openImport();

    ui::PagedRecordsModel *m_rows = nullptr;
    PurchaseSummary m_summary;
    QString m_searchText;
    QTimer *m_searchPause = nullptr;
    int m_generation = 0; // answers of an older read are dropped
    QString m_period = QStringLiteral("This Month");
    bool m_loading = true;
    std::shared_ptr<backend::Channel> m_channel;

    QLineEdit *m_search = nullptr;
    QComboBox *m_periods = nullptr;
    QWidget *m_summaryRow = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_count = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_floatingNew = nullptr;
};

} // namespace sorvik::purchases
