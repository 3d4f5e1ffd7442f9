#include "features/inventory/add_item_save.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/stock_movements.h"
#include "features/inventory/items_contract.h"

namespace sorvik::inventory {

namespace {

QCoro::Task<QString> saveNewItemOnce(AddItemForm form, QString businessCategory, QString companyId,
    std::optional<QString> userId)
{
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;

    // Rows are built before the co_await: g++ 12 may destroy a temporary of a
    // co_await expression twice.
    const backend::Record itemRow = newItemRow(form, businessCategory, companyId, userId);
    const backend::Record item = co_await tx.from(kItemsTable).insert(itemRow).select(QStringLiteral("id")).single();
    const QString itemId = item.value(QStringLiteral("id")).toString();
    if (itemId.isEmpty())
        throw backend::BackendError(QStringLiteral("The new item came back without an id"));

    // One batch after the other, in the order the user listed them.
    const backend::Records batches = newBatchRows(form, businessCategory, companyId, itemId);
    for (const backend::Record &batch : batches)
        co_await tx.from(kBatchesTable).insert(batch).select(QStringLiteral("id")).single();

    co_await stock::settleItemStock(tx, itemId);
    co_await tx.commit();
    co_return itemId;
}

} // namespace

QCoro::Task<QString> saveNewItem(AddItemForm form, QString businessCategory, std::optional<QString> companyId,
    std::optional<QString> userId)
{
    if (!companyId || companyId->isEmpty())
        throw backend::BackendError(QStringLiteral("No company selected"));
    // Runs again whole when another machine's save wins a conflict.
    const QString company = *companyId;
    const std::function<QCoro::Task<QString>()> attempt = [form, businessCategory, company, userId] {
        return saveNewItemOnce(form, businessCategory, company, userId);
    };
    co_return co_await backend::retryOnConflict(attempt);
}

} // namespace sorvik::inventory
