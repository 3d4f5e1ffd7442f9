#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvik {

// Creating, renaming and deleting companies (workspaces). Failures throw
// BackendError; the chooser turns them into its messages.
class CompanyManagementService
{
public:
    CompanyManagementService() = delete;

    // The business categories offered at creation, in their order; the first
    // is the default.
    static const QStringList &businessCategories();

    // Inserts the company owned by `userId` (none when no account is signed
    // in) with the trimmed name. Nothing happens for a blank name (false).
    // A write that stores no row is a failure.
    static QCoro::Task<bool> createCompany(std::optional<QString> userId, QString name, QString category);

    // Sets company_name alone (the alias `name` keeps its text). A company
    // that no longer exists is a failure, not a silent success. Only the
    // signed-in account's own companies and those shared with it as "Admin"
    // (the cards that offer it); any other is refused.
    static QCoro::Task<void> renameCompany(QString companyId, QString newName);

    // Deletes the company row; the backend's references take the company's
    // rows in other tables with it, or refuse the delete. The same rule.
    static QCoro::Task<void> deleteCompany(QString companyId);

    // The rename dialog's answer: the trimmed text, or none while it is blank.
    static std::optional<QString> renameAnswer(const QString &fieldText);
    // Whether an answer of the rename dialog calls for an update.
    static bool renameChangesName(const std::optional<QString> &answer, const QString &displayName);

    static QString deleteQuestion(const QString &displayName);
};

} // namespace sorvik
