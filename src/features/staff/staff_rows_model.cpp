/*
 * Serves the staff members to the list view as rows. The texts are worked out from the member on
 * each request and not cached, so replacing the members is enough to refresh them.
 */
#include "features/staff/staff_rows_model.h"

#include "features/staff/staff_card_texts.h"

namespace sorvik::staff {

StaffRowsModel::StaffRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void StaffRowsModel::setMembers(StaffMembers members)
{
    // The swap must lie between the two reset calls, so that views drop their old indexes.
    beginResetModel();
    m_members = std::move(members);
    endResetModel();
}

int StaffRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_members.size());
}

QVariant StaffRowsModel::data(const QModelIndex &index, int role) const
{
    // An index that is invalid, has a parent or is past the end gets an empty variant before at()
    // is reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StaffMember &shown = m_members.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return staffCardTitle(shown);
    case PhoneRole:
        return shown.phone;
    case BadgeRole:
        return staffRoleBadge(shown);
    case SummaryRole:
    case Qt::ToolTipRole:
        return summarizePermissions(shown.permissions);
    default:
        return {};
    }
}

} // namespace sorvik::staff
