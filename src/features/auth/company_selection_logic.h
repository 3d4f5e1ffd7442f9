#pragma once

#include "backend/auth_client.h"
#include "core/records/company_summary.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace sorvik {

// What a card tap or the automatic selection hands to the selection.
struct CompanyChoice
{
    QString id;
    QString name;
    QString role;
    QString businessCategory;
};

// The chooser's two lists: companies the account owns, and companies shared
// with it through a staff row carrying its e-mail address (each with its
// shared role).
struct CompanyLists
{
    records::CompanySummaries own;
    records::CompanySummaries shared;
    // Why the last load of a list failed (its previous content is kept);
    // empty when it loaded. A failed read is never shown as "no companies".
    QString ownError;
    QString sharedError;

    bool loadFailed() const { return !ownError.isEmpty() || !sharedError.isEmpty(); }
};

// Where a selection leads.
enum class SelectionRoute { HomeInOwnerMode, PinLogin };

// The decisions of the company chooser, free of any widget.
class CompanySelectionLogic
{
public:
    CompanySelectionLogic() = delete;

    static inline const QString kLastCompanyPrefix = QStringLiteral("last_company_id_");

    // The signed-in account, or none (also when no backend or auth is installed).
    static std::optional<backend::AuthUser> signedInUser();

    // The preference remembering the last company chosen with this account.
    static QString lastCompanyKey(const QString &userId);
    static std::optional<QString> rememberedCompanyId(const std::optional<backend::AuthUser> &user);
    static void rememberCompany(const std::optional<backend::AuthUser> &user, const QString &companyId);

    // company_name, else name, else the fallback.
    static QString displayName(const records::CompanySummary &company,
        const QString &fallback = QStringLiteral("Unnamed Workspace"));
    // The shared role, or "Staff".
    static QString sharedRole(const records::CompanySummary &company);
    // business_category, or "General".
    static QString businessCategory(const records::CompanySummary &company);
    // What a tap on a card selects.
    static CompanyChoice choiceForCard(const records::CompanySummary &company, bool shared);

    // The company opened by itself when the chooser opens: the remembered one,
    // or the only company when exactly one is listed (one in both lists counts
    // twice). None when nothing is remembered or the target is not listed.
    static std::optional<CompanyChoice> automaticChoice(
        const CompanyLists &lists, const std::optional<QString> &rememberedId);

    // Whether the choice must ask the backend for other staff before it may
    // open the main window in owner mode.
    static bool needsStaffTest(
        const CompanyChoice &choice, bool signedIn, const records::CompanySummaries &own);

    // Loads both lists. A failing step is logged, keeps that list's previous
    // content and leaves its error in the result.
    static QCoro::Task<CompanyLists> loadLists(CompanyLists previous, std::optional<backend::AuthUser> user);

    // True when the company has a staff row whose role is not "Owner".
    // Throws BackendError.
    static QCoro::Task<bool> hasOtherStaff(QString companyId);

    // The next screen after a choice: the main window in owner mode when the
    // account is an owner and the company has no other staff, else the PIN
    // step. A failed staff test is logged and leads to the PIN step.
    static QCoro::Task<SelectionRoute> decideRoute(
        CompanyChoice choice, bool signedIn, records::CompanySummaries own);
    // Company id, name, category and role into the session values.
    static void applyChoice(const CompanyChoice &choice);
};

} // namespace sorvik
