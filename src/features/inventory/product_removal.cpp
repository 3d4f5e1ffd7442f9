#include "features/inventory/product_removal.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "features/inventory/items_contract.h"

namespace sorvik::inventory {

namespace {

QCoro::Task<DeletedProduct> deleteProductOnce(backend::Record loadedItem)
{
    const QString itemId = loadedItem.value(QStringLiteral("id")).toString();
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;

    DeletedProduct snapshot;
    // The stored row is fresher than the loaded copy; keep the copy when the
    // row is already gone.
    const std::optional<backend::Record> stored
        = co_await tx.from(kItemsTable).select().eq(QStringLiteral("id"), itemId).maybeSingle();
    snapshot.item = stored.value_or(loadedItem);
    snapshot.batches
        = co_await tx.from(kBatchesTable).select().eq(QStringLiteral("item_id"), itemId).execute();

    co_await tx.from(kBatchesTable).remove().eq(QStringLiteral("item_id"), itemId).execute();
    co_await tx.from(kItemsTable).remove().eq(QStringLiteral("id"), itemId).execute();
    co_await tx.commit();
    co_return snapshot;
}

} // namespace

// Runs again whole when another machine's save wins a conflict.
QCoro::Task<DeletedProduct> deleteProduct(backend::Record loadedItem)
{
    const std::function<QCoro::Task<DeletedProduct>()> attempt = [loadedItem] { return deleteProductOnce(loadedItem); };
    co_return co_await backend::retryOnConflict(attempt);
}

QCoro::Task<void> restoreProduct(DeletedProduct snapshot)
{
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;
    co_await tx.from(kItemsTable).insert(snapshot.item).select(QStringLiteral("id")).single();
    if (!snapshot.batches.isEmpty())
        co_await tx.from(kBatchesTable).insert(snapshot.batches).execute();
    co_await tx.commit();
}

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
