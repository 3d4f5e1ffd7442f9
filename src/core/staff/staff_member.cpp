/*
 * Turns a `company_users` row into a StaffMember and names the columns to select for it. The two
 * lists of columns must change together: one that is read but not selected comes out empty, with
 * no error.
 */
#include "core/staff/staff_member.h"

#include "backend/schema/company_columns.h"

#include <QStringList>

namespace sorvik::staff {

namespace {

QString memberText(const QJsonObject &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    return value.isString() ? value.toString() : QString();
}

} // namespace

StaffMember StaffMember::fromRow(const QJsonObject &row)
{
    using Users = backend::columns::CompanyUsers;
    StaffMember member;
    member.id = memberText(row, Users::id);
    member.name = memberText(row, Users::name);
    member.userEmail = memberText(row, Users::userEmail);
    member.role = memberText(row, Users::role);
    member.phone = memberText(row, Users::phone);
    member.permissions = row.value(Users::permissions);
    // memberText() gives the same empty text for a null and for "", so these flags keep the
    // difference.
    member.hasName = row.value(Users::name).isString();
    member.hasRole = row.value(Users::role).isString();
    return member;
}

QString StaffMember::selectedColumns()
{
    using Users = backend::columns::CompanyUsers;
    return QStringList { Users::id, Users::name, Users::userEmail, Users::role, Users::phone,
        Users::permissions }
        .join(QStringLiteral(", "));
}

} // namespace sorvik::staff
