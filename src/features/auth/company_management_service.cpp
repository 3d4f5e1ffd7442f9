#include "features/auth/company_management_service.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/business_category.h"

namespace sorvik {

const QStringList &CompanyManagementService::businessCategories()
{
    static const QStringList categories = sorvik::businessCategories();
    return categories;
}

QCoro::Task<bool> CompanyManagementService::createCompany(std::optional<QString> userId, QString name,
                                                          QString category)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    backend::Record row;
    row.insert(QStringLiteral("user_id"), userId ? QJsonValue(*userId) : QJsonValue(QJsonValue::Null));
    row.insert(QStringLiteral("company_name"), trimmed);
    row.insert(QStringLiteral("business_category"), category);
    auto inserting = backend::backend()
                         .from(QStringLiteral("companies"))
                         .insert(row)
                         .select(QStringLiteral("id"))
                         .execute();
    const backend::Records written = co_await inserting;
    if (written.isEmpty())
        throw backend::BackendError(QStringLiteral("The workspace was not created."));
    co_return true;
}

QCoro::Task<void> CompanyManagementService::renameCompany(QString companyId, QString newName)
{
    backend::Record changes;
    changes.insert(QStringLiteral("company_name"), newName);
    auto updating = backend::backend()
                        .from(QStringLiteral("companies"))
                        .update(changes)
                        .eq(QStringLiteral("id"), companyId)
                        .select(QStringLiteral("id"))
                        .execute();
    const backend::Records written = co_await updating;
    if (written.isEmpty())
        throw backend::BackendError(QStringLiteral("The workspace no longer exists."));
}

QCoro::Task<void> CompanyManagementService::deleteCompany(QString companyId)
{
    auto deleting = backend::backend()
                        .from(QStringLiteral("companies"))
                        .remove()
                        .eq(QStringLiteral("id"), companyId)
                        .execute();
    co_await deleting;
}

std::optional<QString> CompanyManagementService::renameAnswer(const QString &fieldText)
{
    const QString trimmed = fieldText.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool CompanyManagementService::renameChangesName(const std::optional<QString> &answer, const QString &displayName)
{
    return answer && *answer != displayName;
}

QString CompanyManagementService::deleteQuestion(const QString &displayName)
{
    return QStringLiteral("Are you sure you want to delete '") + displayName
        + QStringLiteral("'? This will permanently delete all data associated with this workspace. "
                         "This action CANNOT be undone.");
}

} // namespace sorvik
