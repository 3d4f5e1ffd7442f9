#include "features/inventory/add_item_save.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/items/item_writes.h"

namespace sorvik::inventory {

namespace {

QCoro::Task<QString> saveNewItemOnce(
    AddItemForm form, QString businessCategory, QString companyId, std::optional<QString> userId)
{
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;

    // Rows are built before the co_await: g++ 12 may destroy a temporary of a
    // co_await expression twice.
    const backend::Record itemRow = newItemRow(form, businessCategory, companyId, userId);
    const backend::Records batches = newBatchRows(form, businessCategory, companyId, QString());
    const QString itemId = co_await items::insertItemWithBatches(tx, itemRow, batches);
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
