#pragma once

#include "features/parties/party_form_state.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace sorvik {

// The bottom sheet that adds a party ("Add New Party") or edits one ("Edit
// Profile"). It saves one `parties` row and then asks to be closed with true.
class PartyFormSheet : public QWidget
{
    Q_OBJECT
public:
    explicit PartyFormSheet(parties::PartyFormState state, QWidget *parent = nullptr);

    // The form as typed, with the balance it opened with.
    parties::PartyFormState state() const;

    // The save button's steps; true when the party was written.
    QCoro::Task<bool> save();

Q_SIGNALS:
    // The sheet wants to close: `saved` after a successful write, false from
    // the close button.
    void finished(bool saved);

private:
    QLineEdit *buildCleanTextField(QVBoxLayout *into, const QString &objectName, const QString &hint,
        const QString &label, bool isAutoCaps = false, bool isNumber = false);
    void setSaving(bool saving);
    void restyleChoices();

    parties::PartyFormState m_opened;
    bool m_saving = false;

    QButtonGroup *m_typeGroup = nullptr;
    QPushButton *m_customerButton = nullptr;
    QPushButton *m_supplierButton = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_email = nullptr;
    QComboBox *m_gstType = nullptr;
    QLineEdit *m_gstin = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_dlNumber = nullptr;
    QPushButton *m_receiveButton = nullptr;
    QPushButton *m_payButton = nullptr;
    QLineEdit *m_amount = nullptr;
    QPushButton *m_saveButton = nullptr;
    QProgressBar *m_saveSpinner = nullptr;
};

} // namespace sorvik
