#pragma once

#include "features/inventory/add_item_form.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::inventory {

// Writes a new item and its batches in one transaction, then lets the stock
// owner set the item's stock to the sum of the new batches. Returns the new item's id; a failure
// throws BackendError and leaves nothing written.
QCoro::Task<QString> saveNewItem(AddItemForm form, QString businessCategory, std::optional<QString> companyId,
    std::optional<QString> userId);

} // namespace sorvik::inventory
