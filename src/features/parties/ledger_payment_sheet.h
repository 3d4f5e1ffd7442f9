#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvik {

// The ledger's "Payment In" / "Payment Out" sheet. "RECORD PAYMENT ..."
// writes the payment, its balance move and fund entry in one transaction
// and closes the sheet with the direction (true for money in) only after
// the commit, having written the new balance into the party record; a
// failure keeps it open with everything typed.
class LedgerPaymentSheet : public QWidget
{
    Q_OBJECT
public:
    LedgerPaymentSheet(
        std::shared_ptr<backend::Record> party, Money balance, bool moneyIn, QWidget *parent = nullptr);

    bool moneyIn() const { return m_moneyIn; }
    void setMoneyIn(bool moneyIn);
    void setDate(const QDateTime &date);
    QCoro::Task<void> record();

private:
    void refresh();
    QCoro::Task<void> pickDate();

    std::shared_ptr<backend::Record> m_party;
    Money m_balance;
    bool m_moneyIn;
    QDateTime m_date;
    bool m_saving = false;
    QPushButton *m_inTab = nullptr;
    QPushButton *m_outTab = nullptr;
    QLabel *m_strip = nullptr;
    QLineEdit *m_amount = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_mode = nullptr;
    QLineEdit *m_note = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_recordButton = nullptr;
};

} // namespace sorvik
