/*
 * Checks what was typed in the staff editor and turns it into the record a save writes. The check
 * and the PIN getter share one trimming step, so the digits that were checked are the digits
 * handed on. Building the record does not check again, so the check has to come first.
 */
#include "features/staff/staff_form.h"

#include "backend/schema/company_columns.h"
#include "features/staff/staff_permission_map.h"

namespace sorvik::staff {

using namespace Qt::StringLiterals;
using backend::columns::CompanyUsers;

namespace {

bool isFourDigits(const QString &text)
{
    if (text.size() != 4)
        return false;
    for (const QChar c : text) {
        // Compares with ASCII digits, so digits of other scripts are refused.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString enteredPin(const StaffForm &form)
{
    return form.pin.trimmed();
}

std::optional<QString> staffFormProblem(const StaffForm &form, bool isNew)
{
    const QString pin = enteredPin(form);
    // An empty PIN fails for a new member and passes on an edit; "12" fails for both.
    const bool pinOk = isFourDigits(pin) || (!isNew && pin.isEmpty());
    if (form.name.trimmed().isEmpty() || !pinOk)
        return kStaffFormInvalidMessage;
    return std::nullopt;
}

backend::Record staffRecord(const StaffForm &form, const std::optional<QString> &pinHash)
{
    backend::Record record;
    record.insert(CompanyUsers::name, form.name.trimmed());
    record.insert(CompanyUsers::userEmail, form.email.trimmed().toLower());
    if (pinHash)
        record.insert(CompanyUsers::pin, *pinHash);
    record.insert(CompanyUsers::role, storedRole(form.role));
    record.insert(CompanyUsers::permissions, form.permissions);
    return record;
}

} // namespace sorvik::staff
