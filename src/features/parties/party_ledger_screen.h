#pragma once

#include "backend/query.h"
#include "core/money.h"
#include "features/parties/party_ledger_data.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace sorvik {

namespace parties {
class PartyLedgerRowsModel;
}

// A party's ledger: its stored balance under "NET BALANCE", its bills and
// payments newest first with the balance after each, and the opening last.
// The record is shared with the screen that opened it, so the ledger hands
// back the balance and details it read or stored.
class PartyLedgerScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PartyLedgerScreen(std::shared_ptr<backend::Record> party, QWidget *parent = nullptr);

    const std::shared_ptr<backend::Record> &party() const { return m_party; }
    parties::PartyLedgerRowsModel *model() const { return m_model; }
    Money balance() const { return m_balance; }
    bool isCustomer() const;

    QCoro::Task<void> loadLedger();
    void setRange(std::optional<parties::LedgerRange> range);
    QCoro::Task<void> openEntry(int row);
    QCoro::Task<void> deletePayment(QString paymentId);
    QCoro::Task<void> showPaymentSheet(bool moneyIn);
    QCoro::Task<void> showEditSheet();

private:
    void showHead();
    void showRows();
    QCoro::Task<void> openBill(QString billId, QString table);
    QCoro::Task<void> showPaymentActions(parties::LedgerEntry entry);
    QCoro::Task<void> pickRange();
    QCoro::Task<void> pushAndReload(QWidget *screen);

    std::shared_ptr<backend::Record> m_party;
    Money m_balance;
    std::optional<parties::LedgerRange> m_range;
    parties::PartyLedgerRowsModel *m_model = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_phone = nullptr;
    QPushButton *m_rangeChip = nullptr;
    QPushButton *m_clearRange = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_empty = nullptr;
    QListView *m_list = nullptr;
};

} // namespace sorvik
