#include "features/inventory/product_removal.h"

#include "backend/backend_client.h"
#include "features/inventory/items_contract.h"

namespace sorvik::inventory {

QCoro::Task<backend::Records> fetchCompanyItems(QString companyId)
{
    co_return co_await backend::backend()
        .from(kItemsTable)
        .select()
        .eq(QStringLiteral("company_id"), companyId)
        .order(QStringLiteral("name"), false, false)
        .execute();
}

} // namespace sorvik::inventory
