/*
 * Declares the payments screen and the state its loads share. The constructor starts the first
 * load and the realtime subscription, so a new instance needs no further call. Later loads come
 * from setPeriod(), setSearch() or fetchPayments(), and the private coroutines serve scrolling and
 * the options sheet.
 */
#pragma once

#include "backend/query.h"
#include "core/payments/party_payment.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedLayout;

namespace sorvik::backend {
class Channel;
}

namespace sorvik {

namespace payments {
class PaymentsListModel;
}

// The company's payments of a period, newest first ("Payment History"), or
// only the pending bank and cheque transfers ("Pending Payments"). Reads a
// window of rows at a time and more as the user scrolls.
class PaymentsListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentsListScreen(bool pendingOnly, QWidget *parent = nullptr);
    ~PaymentsListScreen() override;

    bool pendingOnly() const { return m_pendingOnly; }
    bool loading() const { return m_loading; }
    const QList<payments::PartyPayment> &shownPayments() const;
    void setPeriod(const QString &preset);
    void setSearch(const QString &text);

    QCoro::Task<void> fetchPayments();
    QCoro::Task<void> deletePayment(payments::PartyPayment payment, bool confirmed = false);
    QCoro::Task<void> markPaymentCompleted(payments::PartyPayment payment);
    QCoro::Task<void> generatePaymentPdf(payments::PartyPayment payment);

Q_SIGNALS:
    // Emitted when a full load finishes, with or without an error, but not when a newer load
    // overtook it, no company is set, or further rows were appended.
    void paymentsFetched();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> fetchMore();
    QCoro::Task<void> showPaymentOptions(payments::PartyPayment payment);
    QCoro::Task<void> openRecordPayment(QVariant paymentId);
    void subscribeRealtime();
    void showRows();

    bool m_pendingOnly;
    // Starts as true, so a screen without a company keeps its spinner and does not claim to have
    // no payments.
    bool m_loading = true;
    bool m_allLoaded = false;
    // Number of the latest full load; an answer carrying an older one is discarded.
    int m_generation = 0;
    QString m_period = QStringLiteral("This Month");
    QString m_search;
    payments::PaymentsListModel *m_model = nullptr;
    QStackedLayout *m_body = nullptr;
    QListView *m_list = nullptr;
    QLineEdit *m_searchField = nullptr;
    QComboBox *m_periodBox = nullptr;
    QPushButton *m_recordButton = nullptr;
    std::shared_ptr<backend::Channel> m_channel;
};

} // namespace sorvik

using sorvik::PaymentsListScreen;
