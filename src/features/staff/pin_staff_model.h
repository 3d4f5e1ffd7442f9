#pragma once

#include <QAbstractListModel>
#include <QJsonObject>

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

    explicit PinStaffModel(QList<QJsonObject> staff, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<QJsonObject> m_staff;
};

} // namespace sorvik::staff
