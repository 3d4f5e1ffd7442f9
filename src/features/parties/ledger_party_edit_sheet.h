#pragma once

#include "backend/query.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;

namespace sorvik {

// "Edit Party Details": the ledger party's name, phone, address and GSTIN.
// "SAVE CHANGES" stores them trimmed, writes them into the party record
// and closes with true; a name of spaces does nothing; a failure keeps the
// sheet and the record as they were.
class LedgerPartyEditSheet : public QWidget
{
    Q_OBJECT
public:
    explicit LedgerPartyEditSheet(std::shared_ptr<backend::Record> party, QWidget *parent = nullptr);

    QCoro::Task<void> save();

private:
    std::shared_ptr<backend::Record> m_party;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_gstin = nullptr;
    QPushButton *m_saveButton = nullptr;
    bool m_saving = false;
};

} // namespace sorvik
