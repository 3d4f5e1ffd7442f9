/*
 * Moves stock that an item holds without any batch into an opening batch of its own.
 * keepStockOutsideBatches reads the item, then looks for a batch, and only when there is stock and
 * no batch does it fill one through openingBatch and insert it. These steps run in the caller's
 * transaction, which this code does not commit, so the new batch lasts only if the caller commits.
 */
#include "core/opening_batch.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/select_list.h"
#include "core/records/item.h"

namespace sorvik::stock {

using backend::BackendError;
using backend::Record;

records::Batch openingBatch(const records::Item &item, Decimal stock)
{
    records::Batch opening;
    opening.companyId = item.companyId;
    opening.itemId = item.id;
    opening.batchNo = kOpeningBatchNo;
    opening.purchasePrice = item.purchasePrice.value_or(Decimal());
    opening.batchStock = stock;
    return opening;
}

QCoro::Task<bool> keepStockOutsideBatches(backend::Transaction &tx, QString itemId)
{
    using backend::columns::Batches;
    using backend::columns::Items;
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    const QString itemColumns
        = backend::selectList({ Items::id, Items::companyId, Items::currentStock, Items::purchasePrice });
    const std::optional<Record> row
        = co_await tx.from(Items::table).select(itemColumns).eq(Items::id, itemId).maybeSingle();
    if (!row)
        throw BackendError(QStringLiteral("The item no longer exists."));
    const records::Item item = records::Item::fromRecord(*row);
    if (item.currentStock.isZero())
        co_return false;
    // An opening batch from an earlier call counts too, so calling again writes nothing.
    const std::optional<Record> anyBatch = co_await tx.from(Batches::table)
                                               .select(Batches::id)
                                               .eq(Batches::itemId, itemId)
                                               .eq(Batches::companyId, item.companyId)
                                               .limit(1)
                                               .maybeSingle();
    if (anyBatch)
        co_return false;
    // Example: 12 in stock and a new batch of 5 would settle to 5; with this batch the sum is 17.
    const Record opening = openingBatch(item, item.currentStock).toRecord();
    co_await tx.from(Batches::table).insert(opening).select(Batches::id).single();
    co_return true;
}

} // namespace sorvik::stock
