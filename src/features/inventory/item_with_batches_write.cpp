/*
 * Inserts the item first, because its batches need the id that comes back, then the batches, and
 * settles the stock last. All of it runs on the caller's transaction, which is neither committed
 * nor rolled back here.
 */
#include "features/inventory/item_with_batches_write.h"

#include "backend/backend_client.h"
#include "core/stock_movements.h"
#include "features/inventory/items_contract.h"

namespace sorvik::inventory {

QCoro::Task<QString> insertItemWithBatches(backend::Transaction &tx, backend::Record item, backend::Records batches)
{
    const backend::Record inserted = co_await tx.from(kItemsTable).insert(item).select(QStringLiteral("id")).single();
    const QString itemId = inserted.value(QStringLiteral("id")).toString();
    // Stops before any batch is written with an empty item id.
    if (itemId.isEmpty())
        throw backend::BackendError(QStringLiteral("The new item came back without an id"));

    // One batch after the other, in the order given.
    for (backend::Record batch : batches) {
        batch.insert(QStringLiteral("item_id"), itemId);
        co_await tx.from(kBatchesTable).insert(batch).select(QStringLiteral("id")).single();
    }
    // Has to follow the last insert, so that the sum covers all the batches.
    co_await stock::settleItemStock(tx, itemId);
    co_return itemId;
}

} // namespace sorvik::inventory
