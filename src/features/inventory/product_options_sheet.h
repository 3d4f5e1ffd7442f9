#pragma once

#include "backend/query.h"

#include <QCoro/QCoroTask>

namespace sorvik::inventory {

enum class ProductOption { None, Edit, Delete };

// A bottom sheet: the item shown as its row is, "OPTIONS", then "Edit Item" and
// "Delete Item" where allowed. Completes with the chosen action.
QCoro::Task<ProductOption> showProductOptions(
    backend::Record item, QString businessCategory, bool canEdit, bool canDelete);

} // namespace sorvik::inventory
