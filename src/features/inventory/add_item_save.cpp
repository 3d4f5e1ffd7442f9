#include "features/inventory/add_item_save.h"

#include "backend/backend_client.h"
#include "features/inventory/item_stock_sync.h"

namespace sorvik::inventory {

QCoro::Task<QString> saveNewItem(AddItemForm form, QString businessCategory, std::optional<QString> companyId,
    std::optional<QString> userId)
{
    if (!companyId || companyId->isEmpty())
        throw backend::BackendError(QStringLiteral("No company selected"));

    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    const TableSource tables = tablesOf(transaction.get());

    const backend::Record item = co_await tables(kItemsTable)
                                     .insert(newItemRow(form, businessCategory, *companyId, userId))
                                     .select(QStringLiteral("id"))
                                     .single();
    const QString itemId = item.value(QStringLiteral("id")).toString();
    if (itemId.isEmpty())
        throw backend::BackendError(QStringLiteral("The new item came back without an id"));

    // One batch after the other, in the order the user listed them.
    for (const backend::Record &batch : newBatchRows(form, businessCategory, *companyId, itemId))
        co_await tables(kBatchesTable).insert(batch).select(QStringLiteral("id")).single();

    co_await setItemStockToBatchSum(tables, itemId, *companyId);
    co_await transaction->commit();
    co_return itemId;
}

} // namespace sorvik::inventory
