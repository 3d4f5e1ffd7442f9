#include "features/inventory/add_item_save.h"

#include "backend/backend_error.h"
#include "core/items/item_writes.h"

namespace sorvik::inventory {

QCoro::Task<QString> saveNewItem(AddItemForm form, QString businessCategory, std::optional<QString> companyId,
    std::optional<QString> userId)
{
    if (!companyId || companyId->isEmpty())
        throw backend::BackendError(QStringLiteral("No company selected"));
    // The form's own refusal first, in its words; the owner checks the rows
    // again against the same fields.
    if (const std::optional<QString> problem = validateAddItemForm(form, businessCategory))
        throw backend::BackendError(*problem, QStringLiteral("23514"));
    // Rows are built before the co_await: g++ 12 may destroy a temporary of a
    // co_await expression twice.
    const backend::Record itemRow = newItemRow(form, businessCategory, *companyId, userId);
    const backend::Records batches = newBatchRows(form, businessCategory, *companyId, QString());
    QCoro::Task<QString> creating = items::createItem(itemRow, batches);
    co_return co_await std::move(creating);
}

} // namespace sorvik::inventory
