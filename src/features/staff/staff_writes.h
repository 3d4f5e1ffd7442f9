#pragma once

#include "backend/query.h"
#include "core/staff/staff_member.h"
#include "core/staff/staff_writes.h"
#include "features/staff/staff_form.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// The staff screens' backend steps (their writes through core/staff); each
// throws backend::BackendError when
// the backend refuses, and StaffNotStored when a write stored no row.
namespace sorvik::staff {

// A failure as the staff screens show it after "Error: ": a backend error
// with its own text, a refusal of ours as "Exception: " and the message.
QString staffFailureText(const std::exception &error);

inline const QString kStaffSavedMessage = QStringLiteral("Staff saved!");

// The company's staff, oldest first.
QCoro::Task<StaffMembers> fetchStaff(QString companyId);

// Inserts a new member of the company (no `staffId`) or updates the member
// `staffId` with the form's columns. A PIN that was entered is stored hashed;
// an edit without one keeps the stored hash. A write that stores no row is
// an error. Where accounts are bound to staff entries (the shared server), a
// member no account is bound to yet is then mailed a one-time link to the
// outbox folder.
QCoro::Task<void> saveStaff(StaffForm form, std::optional<QString> staffId, QString companyId);

// Removes the member and, when this machine remembers them as signed in to
// the company, forgets that too.
QCoro::Task<void> deleteStaff(QString staffId, QString companyId);

} // namespace sorvik::staff
