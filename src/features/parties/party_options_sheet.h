#pragma once

#include "backend/query.h"

#include <QWidget>

class QLabel;

namespace sorvik {

// The bottom sheet of one party: its card with the balance, then "View Ledger"
// and, as the permissions allow, "Edit Party" and "Delete Party". It closes
// with the chosen option.
class PartyOptionsSheet : public QWidget
{
    Q_OBJECT
public:
    enum Choice { ViewLedger = 1, EditParty, DeleteParty };

    PartyOptionsSheet(const backend::Record &party, bool canEdit, bool canDelete, QWidget *parent = nullptr);

    QLabel *balanceLabel() const { return m_balanceLabel; }

Q_SIGNALS:
    void chosen(sorvik::PartyOptionsSheet::Choice choice);

private:
    QLabel *m_balanceLabel = nullptr;
};

} // namespace sorvik
