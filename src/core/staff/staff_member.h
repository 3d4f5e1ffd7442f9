#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace sorvik::staff {

// A member of a company's staff as the staff screens show and edit it: a row
// of `company_users` without its PIN hash. A value the row does not hold as
// text reads as empty.
struct StaffMember
{
    QString id;
    QString name;
    QString userEmail;
    QString role;
    QString phone;
    QJsonValue permissions; // the stored map as it is; undefined or null when none
    // The row held the name (the role) as text, even an empty one.
    bool hasName = false;
    bool hasRole = false;

    static StaffMember fromRow(const QJsonObject &row);
    // The columns fromRow reads, for a select that leaves the PIN hash behind.
    static QString selectedColumns();
};

using StaffMembers = QList<StaffMember>;

} // namespace sorvik::staff
