#pragma once

#include "backend/query.h"

#include <QString>

// The stock figures of an item as the lists show them, and the low-stock
// rule of the product list.
namespace sorvik::stock {

// An item is low on stock at this many units or fewer.
inline constexpr int kLowStockLimit = 5;

// `current_stock` with its fraction dropped; a missing value counts as 0.
long long wholeStock(const backend::Record &item);
// The product list's rule: whole stock of kLowStockLimit or less (5.9 is low).
bool isLowStock(const backend::Record &item);
// The stored value compared as it is (5.5 is not low); used by the export.
bool isLowStockStored(const backend::Record &item);

// "12 in stock".
QString stockLabel(const backend::Record &item);

} // namespace sorvik::stock
