#pragma once

#include "backend/query.h"

#include <QFrame>

namespace sorvik {

// One party in a tab of the parties screen: name, type label and phone, in the
// customer's green or the supplier's orange. It shows no balance.
class PartyCard : public QFrame
{
    Q_OBJECT
public:
    explicit PartyCard(const backend::Record &party, QWidget *parent = nullptr);

    const backend::Record &party() const { return m_party; }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    backend::Record m_party;
};

} // namespace sorvik
