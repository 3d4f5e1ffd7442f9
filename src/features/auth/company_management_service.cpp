/*
 * Passes workspace changes on to the settings writes and holds the small text rules around them.
 * Renaming and deleting act under a session rebuilt for the account signed in at that moment,
 * while creation takes the owner's id from its caller. The rename and delete helpers are pure
 * functions, so dialogs can use them without touching the backend.
 */
#include "features/auth/company_management_service.h"

#include "backend/signed_in_user.h"
#include "core/business_category.h"
#include "core/settings/settings_writes.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik {

namespace {

// The session with the account signed in, whose workspaces the list shows.
Session workspaceListSession()
{
    // Works on a local session value whose account is replaced by the signed-in one. With nobody
    // signed in, the account already in the session stays.
    Session session = AppGlobals::session();
    if (const std::optional<backend::AuthUser> user = backend::signedInUser())
        session.account = SessionAccount { user->id, user->email };
    return session;
}

} // namespace

const QStringList &CompanyManagementService::businessCategories()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList categories = sorvik::businessCategories();
    return categories;
}

QCoro::Task<bool> CompanyManagementService::createCompany(
    std::optional<QString> userId, QString name, QString category)
{
    auto creating = settings::createCompany(userId, name, category);
    co_return co_await creating;
}

QCoro::Task<void> CompanyManagementService::renameCompany(QString companyId, QString newName)
{
    auto renaming = settings::renameCompany(workspaceListSession(), companyId, newName);
    co_await renaming;
}

QCoro::Task<void> CompanyManagementService::deleteCompany(QString companyId)
{
    auto deleting = settings::deleteCompany(workspaceListSession(), companyId);
    co_await deleting;
}

std::optional<QString> CompanyManagementService::renameAnswer(const QString &fieldText)
{
    const QString trimmed = fieldText.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool CompanyManagementService::renameChangesName(
    const std::optional<QString> &answer, const QString &displayName)
{
    // No answer means no update. The comparison is exact, so "acme" for "Acme" counts as a change.
    return answer && *answer != displayName;
}

QString CompanyManagementService::deleteQuestion(const QString &displayName)
{
    // Joined piece by piece instead of through arg(), so a name containing "%1" appears as typed.
    return QStringLiteral("Are you sure you want to delete '") + displayName
        + QStringLiteral("'? This will permanently delete all data associated with this workspace. "
                         "This action CANNOT be undone.");
}

} // namespace sorvik
