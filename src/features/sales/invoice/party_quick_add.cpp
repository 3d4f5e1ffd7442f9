#include "features/sales/invoice/party_quick_add.h"

#include "backend/backend_client.h"
#include "core/number_format.h"

#include <cmath>

namespace sorvik::sales {

double PartyQuickAdd::openingBalance(const QString &partyType, const QString &balanceText)
{
    const double typed = fmt::parseNumber(balanceText.trimmed(), 0);
    if (partyType == QLatin1String("Supplier"))
        return -std::abs(typed);
    return typed;
}

QString PartyQuickAdd::successText(const QString &partyType, const QString &name)
{
    return partyType + QStringLiteral(" \"") + name + QStringLiteral("\" added & selected!");
}

QCoro::Task<QJsonObject> PartyQuickAdd::insert(std::optional<QString> companyId, QString name, QString partyType,
                                               double balance)
{
    const backend::Record row{
        {QStringLiteral("company_id"), companyId ? QJsonValue(*companyId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("party_name"), name},
        {QStringLiteral("party_type"), partyType},
        {QStringLiteral("balance"), balance},
    };
    const backend::Query query = backend::backend().from(QStringLiteral("parties")).insert(row).select(QStringLiteral("id, party_name"));
    const QJsonObject added = co_await query.single();
    co_return added;
}

} // namespace sorvik::sales
