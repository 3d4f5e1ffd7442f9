#pragma once

#include "features/payments/record_payment_form.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QStandardItemModel;

namespace sorvik {

// Records a payment in or out for a party, or edits a stored one
// (`paymentId`). Closes with true after a save; the opener reloads.
class RecordPaymentScreen : public QWidget
{
    Q_OBJECT
public:
    explicit RecordPaymentScreen(std::optional<QString> paymentId = std::nullopt, QWidget *parent = nullptr);

    bool isEditing() const { return m_paymentId.has_value(); }
    const payments::PaymentFormState &state() const { return m_state; }
    // Chooses a loaded party by id, as a tap on its offer does.
    void chooseParty(const QString &partyId);

    QCoro::Task<void> savePayment(bool withReceipt);

private:
    QWidget *buildBar(bool denied);
    void buildForm();
    QCoro::Task<void> fetchPartiesForSearch();
    QCoro::Task<void> loadPaymentForEdit();
    QCoro::Task<void> pickDate();
    void refreshOffers();
    void refreshForm();
    void setBusy(bool saving);

    std::optional<QString> m_paymentId;
    payments::PaymentFormState m_state;
    bool m_saving = false;

    QStackedLayout *m_body = nullptr;
    QLineEdit *m_partyField = nullptr;
    QStandardItemModel *m_offers = nullptr;
    QCompleter *m_completer = nullptr;
    QPushButton *m_inButton = nullptr;
    QPushButton *m_outButton = nullptr;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_mode = nullptr;
    QWidget *m_statusBox = nullptr;
    QComboBox *m_status = nullptr;
    QPushButton *m_dateButton = nullptr;
    QLineEdit *m_receipt = nullptr;
    QLabel *m_receiptProblem = nullptr;
    QLineEdit *m_note = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_receiptButton = nullptr;
};

} // namespace sorvik

using sorvik::RecordPaymentScreen;
