#include "features/auth/company_selection_logic.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/schema/company_columns.h"
#include "backend/signed_in_user.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/preferences.h"

#include <QJsonArray>
#include <QStringList>

namespace sorvik {

namespace {

using backend::columns::Companies;
using backend::columns::CompanyUsers;

// What a company card needs of the row.
const QString kCompanyColumns
    = QStringList { Companies::id, Companies::companyName, Companies::name, Companies::businessCategory }
          .join(QStringLiteral(", "));
const QString kOwner = QStringLiteral("Owner");

QString valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return QString();
}

} // namespace

std::optional<backend::AuthUser> CompanySelectionLogic::signedInUser()
{
    return backend::signedInUser();
}

QString CompanySelectionLogic::lastCompanyKey(const QString &userId)
{
    return kLastCompanyPrefix + userId;
}

std::optional<QString> CompanySelectionLogic::rememberedCompanyId(
    const std::optional<backend::AuthUser> &user)
{
    if (!user)
        return std::nullopt;
    return Preferences::instance().getString(lastCompanyKey(user->id));
}

void CompanySelectionLogic::rememberCompany(
    const std::optional<backend::AuthUser> &user, const QString &companyId)
{
    // A store that cannot be written is logged by the store; the selection goes on.
    if (user)
        Preferences::instance().setString(lastCompanyKey(user->id), companyId);
}

QString CompanySelectionLogic::idText(const backend::Record &company)
{
    return valueText(company.value(Companies::id));
}

QString CompanySelectionLogic::displayName(const backend::Record &company, const QString &fallback)
{
    // Like the hosted client's `a ?? b`: an empty text still counts as a name.
    const QJsonValue companyName = company.value(Companies::companyName);
    if (companyName.isString())
        return companyName.toString();
    const QJsonValue name = company.value(Companies::name);
    if (name.isString())
        return name.toString();
    return fallback;
}

QString CompanySelectionLogic::sharedRole(const backend::Record &company)
{
    const QJsonValue role = company.value(QStringLiteral("my_role"));
    return role.isString() ? role.toString() : QStringLiteral("Staff");
}

QString CompanySelectionLogic::businessCategory(const backend::Record &company)
{
    const QJsonValue category = company.value(Companies::businessCategory);
    return category.isString() ? category.toString() : QStringLiteral("General");
}

CompanyChoice CompanySelectionLogic::choiceForCard(const backend::Record &company, bool shared)
{
    return { idText(company), displayName(company), shared ? sharedRole(company) : kOwner,
        businessCategory(company) };
}

std::optional<CompanyChoice> CompanySelectionLogic::automaticChoice(
    const CompanyLists &lists, const std::optional<QString> &rememberedId)
{
    const qsizetype total = lists.own.size() + lists.shared.size();
    if (total == 0 || !rememberedId)
        return std::nullopt;
    QString target = *rememberedId;
    if (total == 1)
        target = idText(lists.own.isEmpty() ? lists.shared.first() : lists.own.first());

    // The own list comes first, so a company in both lists opens as "Owner".
    for (const backend::Record &company : lists.own) {
        if (idText(company) == target)
            return CompanyChoice { target, displayName(company, QStringLiteral("Workspace")), kOwner,
                businessCategory(company) };
    }
    for (const backend::Record &company : lists.shared) {
        if (idText(company) == target)
            return CompanyChoice { target, displayName(company, QStringLiteral("Workspace")),
                sharedRole(company), businessCategory(company) };
    }
    return std::nullopt;
}

bool CompanySelectionLogic::needsStaffTest(
    const CompanyChoice &choice, bool signedIn, const backend::Records &own)
{
    if (choice.role == kOwner)
        return true;
    if (!signedIn)
        return false;
    return std::any_of(own.begin(), own.end(),
        [&choice](const backend::Record &company) { return idText(company) == choice.id; });
}

QCoro::Task<CompanyLists> CompanySelectionLogic::loadLists(
    CompanyLists previous, std::optional<backend::AuthUser> user)
{
    CompanyLists lists = std::move(previous);
    if (!user)
        co_return lists;

    try {
        auto ownQuery = backend::backend()
                            .from(Companies::table)
                            .select(kCompanyColumns)
                            .eq(Companies::userId, user->id)
                            .order(Companies::createdAt, false, false)
                            .execute();
        lists.own = co_await ownQuery;
        lists.ownError.clear();
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching owned companies: "), errorText(error));
        lists.ownError = errorText(error);
    }

    try {
        auto staffQuery = backend::backend()
                              .from(CompanyUsers::table)
                              .select(CompanyUsers::companyId + QStringLiteral(", ") + CompanyUsers::role)
                              .eq(CompanyUsers::userEmail, user->email)
                              .execute();
        const backend::Records staffRows = co_await staffQuery;
        backend::Records shared;
        if (!staffRows.isEmpty()) {
            QJsonArray ids;
            for (const backend::Record &row : staffRows)
                ids.append(row.value(CompanyUsers::companyId));
            auto companiesQuery = backend::backend()
                                      .from(Companies::table)
                                      .select(kCompanyColumns)
                                      .in(Companies::id, ids)
                                      .execute();
            const backend::Records companies = co_await companiesQuery;
            for (backend::Record company : companies) {
                const QString id = idText(company);
                QJsonValue role = QStringLiteral("Staff");
                for (const backend::Record &row : staffRows) {
                    if (valueText(row.value(CompanyUsers::companyId)) == id) {
                        role = row.value(CompanyUsers::role);
                        break;
                    }
                }
                company.insert(QStringLiteral("my_role"), role);
                shared.append(company);
            }
        }
        lists.shared = shared;
        lists.sharedError.clear();
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching shared companies: "), errorText(error));
        lists.sharedError = errorText(error);
    }
    co_return lists;
}

QCoro::Task<bool> CompanySelectionLogic::hasOtherStaff(QString companyId)
{
    auto staffQuery = backend::backend()
                          .from(CompanyUsers::table)
                          .select(CompanyUsers::id)
                          .eq(CompanyUsers::companyId, companyId)
                          .neq(CompanyUsers::role, kOwner)
                          .limit(1)
                          .execute();
    const backend::Records rows = co_await staffQuery;
    co_return !rows.isEmpty();
}

QCoro::Task<SelectionRoute> CompanySelectionLogic::decideRoute(
    CompanyChoice choice, bool signedIn, backend::Records own)
{
    if (!needsStaffTest(choice, signedIn, own))
        co_return SelectionRoute::PinLogin;
    try {
        auto lookup = hasOtherStaff(choice.id);
        const bool otherStaff = co_await lookup;
        co_return otherStaff ? SelectionRoute::PinLogin : SelectionRoute::HomeInOwnerMode;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error checking staff count: "), errorText(error));
    }
    co_return SelectionRoute::PinLogin;
}

void CompanySelectionLogic::applyChoice(const CompanyChoice &choice)
{
    AppGlobals::currentCompanyId = choice.id;
    AppGlobals::currentCompanyName = choice.name;
    AppGlobals::currentBusinessCategory = choice.businessCategory;
    AppGlobals::currentUserRole = choice.role;
}

} // namespace sorvik
