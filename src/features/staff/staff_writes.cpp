/*
 * Carries out the staff screens' reads and writes against the backend and words their failures.
 * Each step is a coroutine that takes its arguments by value, so they live on in its frame while
 * it is suspended. Errors of the main read or write pass through to the awaiting caller; only a
 * backend error in sending the staff link is caught here.
 */
#include "features/staff/staff_writes.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/schema/company_columns.h"
#include "core/debug_log.h"
#include "core/preferences.h"
#include "features/staff/pin_login_controller.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::staff {

using namespace Qt::StringLiterals;
using Users = backend::columns::CompanyUsers;

// Tells the two kinds apart by the error's dynamic type, so it must be given the caught object by
// reference and not a sliced copy.
QString staffFailureText(const std::exception &error)
{
    if (const auto *backendError = dynamic_cast<const backend::BackendError *>(&error))
        return backendError->toString();
    return u"Exception: "_s + QString::fromUtf8(error.what());
}

QCoro::Task<StaffMembers> fetchStaff(QString companyId)
{
    auto reading = backend::backend()
                       .from(Users::table)
                       .select(StaffMember::selectedColumns())
                       .eq(Users::companyId, companyId)
                       .order(Users::createdAt, true)
                       .execute();
    const backend::Records rows = co_await reading;
    StaffMembers members;
    members.reserve(rows.size());
    for (const backend::Record &row : rows)
        members.append(StaffMember::fromRow(row));
    co_return members;
}

QCoro::Task<void> saveStaff(StaffForm form, std::optional<QString> staffId, QString companyId)
{
    // The record is built without a hash and so has no PIN column; the trimmed digits travel as a
    // separate argument, empty when none were typed.
    auto saving = saveStaffMember(
        AppGlobals::session(), staffId, companyId, staffRecord(form, std::nullopt), enteredPin(form));
    const QString id = co_await saving;
    // The member is saved; the link that lets their account in is mailed
    // after, and a failure to write it leaves the save as it is.
    try {
        // Needs the id returned by the save, which for a new member is not known earlier.
        auto sending = backend::backend().auth().sendStaffLink(companyId, id);
        co_await sending;
    } catch (const backend::BackendError &error) {
        logError(u"Error sending the staff link: "_s, error.toString());
    }
}

QCoro::Task<void> deleteStaff(QString staffId, QString companyId)
{
    auto removing = deleteStaffMember(AppGlobals::session(), staffId, companyId);
    // If the removal throws, the lines below do not run and the remembered entry stays.
    co_await removing;
    Preferences &preferences = Preferences::instance();
    const QString key = PinLoginController::rememberedStaffKey(companyId);
    // The key belongs to the company, not the member, so the stored id is compared first: deleting
    // one member must not forget another.
    if (preferences.getString(key) == std::optional<QString>(staffId))
        preferences.remove(key);
}

} // namespace sorvik::staff
