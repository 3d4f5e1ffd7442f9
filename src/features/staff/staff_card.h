#pragma once

#include "core/staff/staff_member.h"

#include <QFrame>

namespace sorvik::staff {

// One staff member on the staff list: a person symbol, the title, the phone
// when there is one, the role badge with the permission summary beside it,
// and a chevron. A click (or Enter) opens the member.
class StaffCard : public QFrame
{
    Q_OBJECT
public:
    explicit StaffCard(const StaffMember &member, QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace sorvik::staff
