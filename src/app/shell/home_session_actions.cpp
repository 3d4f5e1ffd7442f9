/*
 * Changes the session for the sidebar's logout and switch actions and leaves navigation to the
 * caller. The two coroutines turn exceptions into a result value, so the caller handles outcomes
 * instead of errors. The open company's id names the stored staff preference, hence that
 * preference has to be removed while the company is still set.
 */
#include "app/shell/home_session_actions.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/preferences.h"
#include "features/auth/company_selection_logic.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik {

namespace {

// Each company has its own key, the prefix followed by its id, so other companies keep their
// remembered staff member.
void forgetRememberedStaff(const std::optional<QString> &companyId)
{
    Preferences::instance().remove(
        HomeSessionActions::kRememberedStaffPrefix + companyId.value_or(QString()));
}

} // namespace

QCoro::Task<bool> HomeSessionActions::signOut()
{
    forgetRememberedStaff(AppGlobals::currentCompanyId);
    try {
        auto signingOut = backend::backend().auth().signOut();
        co_await signingOut;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error signing out: "), errorText(error));
        co_return false;
    }
    AppGlobals::clearCompany();
    AppGlobals::clearStaff();
    co_return true;
}

void HomeSessionActions::switchCompany()
{
    AppGlobals::clearCompany();
}

QCoro::Task<SwitchUserOutcome> HomeSessionActions::switchUser()
{
    // Copied before the wait, so the lookup stays with the company that was open when it began.
    const QString companyId = AppGlobals::currentCompanyId.value_or(QString());
    bool otherStaff = false;
    try {
        auto lookup = CompanySelectionLogic::hasOtherStaff(companyId);
        otherStaff = co_await lookup;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error checking staff count: "), errorText(error));
        // Kept apart from NoOtherUsers so that a failed request is not reported as an empty staff
        // list.
        co_return SwitchUserOutcome::Failed;
    }
    co_return otherStaff ? SwitchUserOutcome::ToPinLogin : SwitchUserOutcome::NoOtherUsers;
}

void HomeSessionActions::leaveStaffForSwitch()
{
    AppGlobals::clearStaff();
    forgetRememberedStaff(AppGlobals::currentCompanyId);
}

} // namespace sorvik
