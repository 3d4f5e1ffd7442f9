/*
 * Reads the supplier list for the purchase editors in a single backend query.
 */
#include "features/purchases/common/purchase_reads.h"

#include "backend/schema/party_columns.h"
#include "backend/schema/purchase_columns.h"

#include "backend/backend_client.h"

namespace sorvik::purchases {

QCoro::Task<QList<QJsonObject>> loadSuppliers(QString companyId)
{
    // Both filters must hold: a party of another company or another type is left out.
    co_return co_await backend::backend()
        .from(backend::columns::Parties::table)
        .select(QStringLiteral("id, party_name, balance"))
        .eq(backend::columns::Parties::companyId, companyId)
        .eq(backend::columns::Parties::partyType, QStringLiteral("Supplier"))
        .order(backend::columns::Parties::partyName, false, false)
        .execute();
}

} // namespace sorvik::purchases
