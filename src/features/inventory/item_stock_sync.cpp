/*
 * Adds up the stock of one item's batches and writes the total to the item's row.
 * setItemStockToBatchSum takes its figure from batchStockSum, and both go through the caller's
 * TableSource. Call it after the batch writes it should count, since it sums what is stored at
 * that moment.
 */
#include "features/inventory/item_stock_sync.h"

#include "features/inventory/stock_rules.h"

namespace sorvik::inventory {

QCoro::Task<double> batchStockSum(TableSource tables, QString itemId, QString companyId)
{
    const backend::Records batches = co_await tables(kBatchesTable)
                                         .select(QStringLiteral("batch_stock"))
                                         .eq(QStringLiteral("item_id"), itemId)
                                         .eq(QStringLiteral("company_id"), companyId)
                                         .execute();
    // Starting at 0 gives an item without batches a stock of 0; batches of 3, 4.5 and 2 give 9.5.
    double sum = 0;
    for (const backend::Record &batch : batches)
        sum += numberOf(batch.value(QStringLiteral("batch_stock")), 0);
    co_return sum;
}

QCoro::Task<double> setItemStockToBatchSum(TableSource tables, QString itemId, QString companyId)
{
    const double sum = co_await batchStockSum(tables, itemId, companyId);
    backend::Record change;
    change.insert(QStringLiteral("current_stock"), sum);
    // Asks for the id of the updated row back, because the answer is how the check below learns
    // whether a row matched at all.
    const backend::Records written = co_await tables(kItemsTable)
                                         .update(change)
                                         .eq(QStringLiteral("id"), itemId)
                                         .select(QStringLiteral("id"))
                                         .execute();
    if (written.isEmpty())
        throw backend::BackendError(QStringLiteral("Item %1 was not found to update its stock").arg(itemId));
    co_return sum;
}

} // namespace sorvik::inventory
