#pragma once

#include "backend/query.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sorvik::staff {

inline const QString kStaffFormInvalidMessage = QStringLiteral("Name and a strict 4-digit PIN are required.");

// What the staff editor holds when "SAVE STAFF ROLE" is pressed.
struct StaffForm
{
    QString name;
    QString email;
    QString pin; // as typed; empty on an edit keeps the stored PIN
    QString role = QStringLiteral("Cashier");
    QJsonObject permissions;
};

// The form's problem, or none: a name is required, and four decimal digits
// (blanks around them allowed) for a new member; an edit may leave the PIN
// empty.
std::optional<QString> staffFormProblem(const StaffForm &form, bool isNew);

// The entered PIN trimmed; empty when none was entered.
QString enteredPin(const StaffForm &form);

// The columns a save writes: name, e-mail (trimmed, lower case), role ("View
// Only" stored as "Sub Admin") and the whole permission map; `pin` only when
// `pinHash` is given. Never the digits themselves.
backend::Record staffRecord(const StaffForm &form, const std::optional<QString> &pinHash);

} // namespace sorvik::staff
