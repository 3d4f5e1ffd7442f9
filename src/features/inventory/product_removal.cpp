/*
 * Awaits a single query on the items table, where the company id filter is what keeps other
 * companies' rows out of the result.
 */
#include "features/inventory/product_removal.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "features/inventory/items_contract.h"

namespace sorvik::inventory {

using Items = backend::columns::Items;

QCoro::Task<backend::Records> fetchCompanyItems(QString companyId)
{
    co_return co_await backend::backend()
        .from(kItemsTable)
        .select()
        .eq(Items::companyId, companyId)
        .order(Items::name, false, false)
        .execute();
}

} // namespace sorvik::inventory
