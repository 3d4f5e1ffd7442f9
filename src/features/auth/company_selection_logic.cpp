/*
 * Loads the chooser's companies, picks the one to open and decides which screen follows. A tap or
 * the automatic selection yields a CompanyChoice, decideRoute turns it into a route, and
 * applyChoice writes it into the session values. The functions keep no state of their own: lists,
 * account and choice are passed in, and only the preferences and AppGlobals hold anything between
 * calls. Network failures end up in the result or lead to the PIN step, except in hasOtherStaff,
 * which lets them through to its caller.
 */
#include "features/auth/company_selection_logic.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/schema/company_columns.h"
#include "backend/signed_in_user.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/preferences.h"
#include "shared/desktop/session/app_globals.h"

#include <QJsonArray>

namespace sorvik {

namespace {

using backend::columns::Companies;
using backend::columns::CompanyUsers;

// Serves both as the role given to own companies and as the value compared with stored staff
// roles, so its spelling must match the backend's.
const QString kOwner = QStringLiteral("Owner");

// Brings an id to text so it can be compared with a company's id, whether the backend sent a
// string or a number. Seventeen significant digits keep whole numbers exact and free of an
// exponent: 42 becomes "42". Null and other types become empty text.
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
    // The account id is part of the key, so each account on this machine has its own memory: user
    // "u1" is stored under "last_company_id_u1".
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

QString CompanySelectionLogic::displayName(const records::CompanySummary &company, const QString &fallback)
{
    // Like the hosted client's `a ?? b`: an empty text still counts as a name.
    return company.companyName.value_or(company.name.value_or(fallback));
}

QString CompanySelectionLogic::sharedRole(const records::CompanySummary &company)
{
    return company.sharedRole.value_or(QStringLiteral("Staff"));
}

QString CompanySelectionLogic::businessCategory(const records::CompanySummary &company)
{
    return company.businessCategory.value_or(QStringLiteral("General"));
}

CompanyChoice CompanySelectionLogic::choiceForCard(const records::CompanySummary &company, bool shared)
{
    // The tab decides the role, not the company: an own card gives "Owner" even if the record
    // carries a shared role.
    return { company.id, displayName(company), shared ? sharedRole(company) : kOwner,
        businessCategory(company) };
}

std::optional<CompanyChoice> CompanySelectionLogic::automaticChoice(
    const CompanyLists &lists, const std::optional<QString> &rememberedId)
{
    const qsizetype total = lists.own.size() + lists.shared.size();
    // Without a remembered id nothing opens by itself, not even a sole company.
    if (total == 0 || !rememberedId)
        return std::nullopt;
    QString target = *rememberedId;
    // A sole company wins over the remembered id: with "A" remembered and only "B" listed, "B"
    // opens. With two entries the target stays "A", and if neither is "A" the user has to choose.
    if (total == 1)
        target = (lists.own.isEmpty() ? lists.shared.first() : lists.own.first()).id;

    // The own list comes first, so a company in both lists opens as "Owner".
    for (const records::CompanySummary &company : lists.own) {
        if (company.id == target)
            return CompanyChoice { target, displayName(company, QStringLiteral("Workspace")), kOwner,
                businessCategory(company) };
    }
    for (const records::CompanySummary &company : lists.shared) {
        if (company.id == target)
            return CompanyChoice { target, displayName(company, QStringLiteral("Workspace")),
                sharedRole(company), businessCategory(company) };
    }
    return std::nullopt;
}

// Covers two ways of being the owner: the choice says so, or a signed-in account picked its own
// company from the shared tab. In the second case the role may read "Admin", yet the id is found
// in the own list and the test is still needed.
bool CompanySelectionLogic::needsStaffTest(
    const CompanyChoice &choice, bool signedIn, const records::CompanySummaries &own)
{
    if (choice.role == kOwner)
        return true;
    if (!signedIn)
        return false;
    return std::any_of(own.begin(), own.end(),
        [&choice](const records::CompanySummary &company) { return company.id == choice.id; });
}

QCoro::Task<CompanyLists> CompanySelectionLogic::loadLists(
    CompanyLists previous, std::optional<backend::AuthUser> user)
{
    CompanyLists lists = std::move(previous);
    // Without an account the previous lists go back untouched, old errors included.
    if (!user)
        co_return lists;

    // Each list has its own try block, so a failure here does not stop the shared list from
    // loading.
    try {
        auto ownQuery = backend::backend()
                            .from(Companies::table)
                            .select(records::CompanySummary::selectedColumns())
                            .eq(Companies::userId, user->id)
                            .order(Companies::createdAt, false, false)
                            .execute();
        const backend::Records ownRows = co_await ownQuery;
        records::CompanySummaries own;
        for (const backend::Record &row : ownRows)
            own.append(records::CompanySummary::fromRow(row));
        // Assigned only after the query and every row conversion have succeeded. An exception on
        // the way leaves the earlier list whole, with the error text beside it.
        lists.own = own;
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
        records::CompanySummaries shared;
        // With no staff rows the second query is skipped and the shared list becomes empty, which
        // counts as a successful load.
        if (!staffRows.isEmpty()) {
            // The ids go into the filter as the JSON values received, without a detour through
            // text.
            QJsonArray ids;
            for (const backend::Record &row : staffRows)
                ids.append(row.value(CompanyUsers::companyId));
            auto companiesQuery = backend::backend()
                                      .from(Companies::table)
                                      .select(records::CompanySummary::selectedColumns())
                                      .in(Companies::id, ids)
                                      .execute();
            const backend::Records companies = co_await companiesQuery;
            for (const backend::Record &row : companies) {
                records::CompanySummary company = records::CompanySummary::fromRow(row);
                // The role sits in the staff row, not in the company row, so the two are matched
                // by id. The first matching row decides, even if another follows for the same
                // company; a role that is not text is not copied.
                for (const backend::Record &staffRow : staffRows) {
                    if (valueText(staffRow.value(CompanyUsers::companyId)) == company.id) {
                        const QJsonValue role = staffRow.value(CompanyUsers::role);
                        if (role.isString())
                            company.sharedRole = role.toString();
                        break;
                    }
                }
                shared.append(company);
            }
        }
        // As with the own list, nothing is replaced until both queries are through, so companies
        // without their roles are never published.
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
    CompanyChoice choice, bool signedIn, records::CompanySummaries own)
{
    // No backend call is made when the answer could not lead to owner mode anyway.
    if (!needsStaffTest(choice, signedIn, own))
        co_return SelectionRoute::PinLogin;
    try {
        auto lookup = hasOtherStaff(choice.id);
        const bool otherStaff = co_await lookup;
        // The one path into owner mode: the lookup has finished and found no other staff. Any
        // doubt ends at the PIN step, so a new branch here should do the same.
        co_return otherStaff ? SelectionRoute::PinLogin : SelectionRoute::HomeInOwnerMode;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error checking staff count: "), errorText(error));
    }
    co_return SelectionRoute::PinLogin;
}

void CompanySelectionLogic::applyChoice(const CompanyChoice &choice)
{
    // These four values describe one company together, so they are set in one go with no
    // suspension in between; other code on this thread cannot see a mixture of two companies.
    AppGlobals::currentCompanyId = choice.id;
    AppGlobals::currentCompanyName = choice.name;
    AppGlobals::currentBusinessCategory = choice.businessCategory;
    AppGlobals::currentUserRole = choice.role;
}

} // namespace sorvik
