#include "features/staff/staff_form.h"

#include "features/staff/staff_permission_map.h"

namespace sorvik::staff {

using namespace Qt::StringLiterals;

namespace {

bool isFourDigits(const QString &text)
{
    if (text.size() != 4)
        return false;
    for (const QChar c : text) {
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
    const bool pinOk = isFourDigits(pin) || (!isNew && pin.isEmpty());
    if (form.name.trimmed().isEmpty() || !pinOk)
        return kStaffFormInvalidMessage;
    return std::nullopt;
}

backend::Record staffRecord(const StaffForm &form, const std::optional<QString> &pinHash)
{
    backend::Record record;
    record.insert(u"name"_s, form.name.trimmed());
    record.insert(u"user_email"_s, form.email.trimmed().toLower());
    if (pinHash)
        record.insert(u"pin"_s, *pinHash);
    record.insert(u"role"_s, storedRole(form.role));
    record.insert(u"permissions"_s, form.permissions);
    return record;
}

} // namespace sorvik::staff
