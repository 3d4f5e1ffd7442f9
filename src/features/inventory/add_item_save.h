#pragma once

#include "features/inventory/add_item_form.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::inventory {

// Saves Add Product's form as a new item with its batches through the item
// owner (items::createItem), which writes them in one transaction. A form
// validateAddItemForm() refuses is refused with its message (23514). Returns
// the new item's id; a failure throws BackendError and leaves nothing
// written.
QCoro::Task<QString> saveNewItem(AddItemForm form, QString businessCategory, std::optional<QString> companyId,
    std::optional<QString> userId);

} // namespace sorvik::inventory
