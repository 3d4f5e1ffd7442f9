#include "features/inventory/add_item_save.h"

#include "backend/backend_error.h"
#include "backend/schema/item_columns.h"
#include "backend/text_length_check.h"
#include "core/items/item_writes.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::inventory {

QCoro::Task<QString> saveNewItem(AddItemForm form, QString businessCategory, std::optional<QString> companyId,
    std::optional<QString> userId)
{
    if (!companyId || companyId->isEmpty())
        throw backend::BackendError(QStringLiteral("No company selected"));
    // A text beyond its column is refused before anything reads or copies it.
    using Items = backend::columns::Items;
    backend::refuseLongTexts(Items::table,
        { { Items::name, form.name }, { Items::category, form.category }, { Items::hsnCode, form.hsnCode },
            { Items::sku, form.masterSku }, { Items::unit, form.unit } });
    backend::refuseLongTexts(
        backend::columns::Batches::table, { { backend::columns::Batches::batchNo, form.batchNumber } });
    // The form's own refusal first, in its words; the owner checks the rows
    // again against the same fields.
    if (const std::optional<QString> problem = validateAddItemForm(form, businessCategory))
        throw backend::BackendError(*problem, QStringLiteral("23514"));
    // Rows are built before the co_await: g++ 12 may destroy a temporary of a
    // co_await expression twice.
    const backend::Record itemRow = newItemRow(form, businessCategory, *companyId, userId);
    const backend::Records batches = newBatchRows(form, businessCategory, *companyId, QString());
    QCoro::Task<QString> creating = items::createItem(AppGlobals::session(), itemRow, batches);
    co_return co_await std::move(creating);
}

} // namespace sorvik::inventory
