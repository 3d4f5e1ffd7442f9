/*
 * Serves a view from its own copy of the staff members, while the wording of names and role lines
 * comes from the controller's static functions.
 */
#include "features/staff/pin_staff_model.h"

#include "features/staff/pin_login_controller.h"

namespace sorvik::staff {

PinStaffModel::PinStaffModel(StaffMembers staff, QObject *parent)
    : QAbstractListModel(parent)
    , m_staff(std::move(staff))
{
}

int PinStaffModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so an entry has no children.
    return parent.isValid() ? 0 : int(m_staff.size());
}

QVariant PinStaffModel::data(const QModelIndex &index, int role) const
{
    // Guards the at() below, which needs a row within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StaffMember &member = m_staff.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return PinLoginController::listName(member);
    case RoleLineRole:
        return PinLoginController::roleLine(member);
    default:
        return {};
    }
}

} // namespace sorvik::staff
