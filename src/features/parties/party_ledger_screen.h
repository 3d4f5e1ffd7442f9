#pragma once

#include "backend/query.h"

#include <QWidget>

#include <memory>

namespace sorvik {

// A party's ledger. The record is shared with the screen that opened it, so
// the ledger can hand back the balance and details it stored.
// For now it shows the party only; its entries and payments come later.
class PartyLedgerScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PartyLedgerScreen(std::shared_ptr<backend::Record> party, QWidget *parent = nullptr);

    const std::shared_ptr<backend::Record> &party() const { return m_party; }

private:
    std::shared_ptr<backend::Record> m_party;
};

} // namespace sorvik
