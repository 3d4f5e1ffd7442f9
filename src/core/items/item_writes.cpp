#include "core/items/item_writes.h"

#include "core/items/bulk_item_update.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "core/opening_batch.h"
#include "core/stock_movements.h"

#include <memory>

namespace sorvik::items {

namespace {

using Items = backend::columns::Items;
using Batches = backend::columns::Batches;

} // namespace

QCoro::Task<QString> insertItemWithBatches(
    backend::Transaction &tx, backend::Record item, backend::Records batches)
{
    const backend::Record inserted = co_await tx.from(Items::table).insert(item).select(Items::id).single();
    const QString itemId = inserted.value(Items::id).toString();
    if (itemId.isEmpty())
        throw backend::BackendError(QStringLiteral("The new item came back without an id"));

    // One batch after the other, in the order given.
    for (backend::Record batch : batches) {
        batch.insert(Batches::itemId, itemId);
        co_await tx.from(Batches::table).insert(batch).select(Batches::id).single();
    }
    co_await stock::settleItemStock(tx, itemId);
    co_return itemId;
}

QCoro::Task<QString> addBatchToItem(backend::Transaction &tx, QString itemId, backend::Record batch)
{
    co_await stock::keepStockOutsideBatches(tx, itemId);
    batch.insert(Batches::itemId, itemId);
    const backend::Record inserted
        = co_await tx.from(Batches::table).insert(batch).select(Batches::id).single();
    co_await stock::settleItemStock(tx, itemId);
    co_return inserted.value(Batches::id).toString();
}

bool isBulkEditColumn(const QString &column)
{
    static const QStringList columns { Items::salePrice, Items::category, Items::gstRate, Items::hsnCode,
        Items::defaultMrp, Items::minimumStockQuantity };
    return columns.contains(column);
}

QCoro::Task<std::optional<backend::BackendError>> updateItemsColumn(
    QStringList ids, QString column, QJsonValue value)
{
    if (!isBulkEditColumn(column))
        throw backend::BackendError(
            QStringLiteral("The column %1 is not set in bulk.").arg(column), QStringLiteral("42501"));
    // One transaction: all the items change or none does.
    try {
        co_await setOnItems(std::move(ids), std::move(column), std::move(value));
    } catch (const backend::BackendError &error) {
        co_return error;
    } catch (const std::exception &error) {
        co_return backend::BackendError(QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

} // namespace sorvik::items
