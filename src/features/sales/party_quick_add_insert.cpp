/*
 * Stores a new party and returns only its id and name.
 */
#include "features/sales/party_quick_add.h"

#include "backend/backend_client.h"

namespace sorvik::sales {

// The balance is written as given, so its sign must be settled beforehand, as openingBalance does.
// Without a company the column is sent as an explicit null, not left out.
QCoro::Task<QJsonObject> PartyQuickAdd::insert(std::optional<QString> companyId, QString name, QString partyType,
                                               double balance)
{
    const backend::Record row{
        {QStringLiteral("company_id"), companyId ? QJsonValue(*companyId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("party_name"), name},
        {QStringLiteral("party_type"), partyType},
        {QStringLiteral("balance"), balance},
    };
    co_return co_await backend::backend()
        .from(QStringLiteral("parties"))
        .insert(row)
        .select(QStringLiteral("id, party_name"))
        .single();
}

} // namespace sorvik::sales
