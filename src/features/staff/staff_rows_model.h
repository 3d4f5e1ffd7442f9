#pragma once

#include "core/staff/staff_member.h"

#include <QAbstractListModel>

namespace sorvik::staff {

// The staff members of the staff list for a view, replaced whole by each
// read. The display text is the card's title.
class StaffRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        PhoneRole = Qt::UserRole + 1, // empty when the member has none
        BadgeRole,
        SummaryRole, // the permission summary
    };

    explicit StaffRowsModel(QObject *parent = nullptr);

    void setMembers(StaffMembers members);
    const StaffMember &member(int row) const { return m_members.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    StaffMembers m_members;
};

} // namespace sorvik::staff
