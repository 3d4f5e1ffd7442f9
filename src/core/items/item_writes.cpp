#include "core/items/item_writes.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "core/stock_movements.h"

#include <memory>

namespace sorvik::items {

namespace {

using Items = backend::columns::Items;
using Batches = backend::columns::Batches;

QCoro::Task<void> updateOneItem(QString id, backend::Record change)
{
    // The transaction rolls back in its destructor when a step throws.
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    backend::Query query = tx->from(Items::table);
    query.update(change).eq(Items::id, id);
    auto writing = query.execute();
    co_await writing;
    co_await tx->commit();
}

} // namespace

QCoro::Task<QString> insertItemWithBatches(backend::Transaction &tx, backend::Record item, backend::Records batches)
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

bool isBulkEditColumn(const QString &column)
{
    static const QStringList columns{Items::salePrice, Items::category, Items::gstRate,
                                     Items::hsnCode,   Items::defaultMrp, Items::minimumStockQuantity};
    return columns.contains(column);
}

QCoro::Task<std::optional<backend::BackendError>> updateItemsColumn(QStringList ids, QString column, QJsonValue value)
{
    if (!isBulkEditColumn(column))
        throw backend::BackendError(QStringLiteral("The column %1 is not set in bulk.").arg(column),
                                    QStringLiteral("42501"));
    std::optional<backend::BackendError> firstFailure;
    const backend::Record change{{column, value}};
    for (const QString &id : ids) {
        try {
            auto writing = updateOneItem(id, change);
            co_await writing;
        } catch (const backend::BackendError &error) {
            if (!firstFailure)
                firstFailure = error;
        }
    }
    co_return firstFailure;
}

} // namespace sorvik::items
