#pragma once

#include "core/staff/staff_member.h"

#include <QAbstractListModel>

namespace sorvik::staff {

// The staff members the PIN sign-in offers, in the controller's order, for a
// view. The display text is the name shown in the list.
class PinStaffModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        RoleLineRole = Qt::UserRole + 1, // the role, or "Staff"
    };

    explicit PinStaffModel(StaffMembers staff, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    StaffMembers m_staff;
};

} // namespace sorvik::staff
