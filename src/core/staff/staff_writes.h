#pragma once

#include "backend/query.h"
#include "core/session.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// The owner of writes to `company_users`: a staff member's save and removal
// and the PIN a sign-in rewrites hashed. PINs are stored only hashed: by
// the backend when it keeps them itself (backend::StaffPins), else as
// pin::hashPin() gives them, hashed off the UI thread. Each write is one
// transaction; a backend refusal throws backend::BackendError, a write that
// stored no row StaffNotStored, and either leaves the rows as they were.
// Every write but the sign-in's rehash asks the staff editor's right
// (settings "edit") first and refuses without it (42501).
namespace sorvik::staff {

class StaffNotStored : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The refusal of a member the owner does not store: a new member needs a
// name and a PIN, an edit may leave the PIN out (the stored hash stays); a
// PIN is four decimal digits; `details` never carries a `pin` of its own.
// None for a member it stores.
std::optional<QString> staffMemberProblem(const backend::Record &details, const QString &pin, bool isNew);

// Inserts a new member of the company (no `staffId`) or writes `details`'
// columns to the member `staffId` of the company. `pin` (empty keeps the
// stored one) is stored hashed. Gives the member's id.
QCoro::Task<QString> saveStaffMember(
    Session session, std::optional<QString> staffId, QString companyId, backend::Record details, QString pin);

// Removes the member of the company; one already gone is no error.
QCoro::Task<void> deleteStaffMember(Session session, QString staffId, QString companyId);

// Stores `pin` hashed for the member of the company, replacing the PIN it
// held.
QCoro::Task<void> storeStaffPin(Session session, QString staffId, QString companyId, QString pin);

// The sign-in's rewrite of a PIN kept from before hashing (`legacy`, the
// digits the row holds), which `pin` must match: it needs no right, the PIN
// being the proof, and writes only while the row still holds `legacy`.
QCoro::Task<void> rehashLegacyPin(QString staffId, QString companyId, QString pin, QString legacy);

} // namespace sorvik::staff
