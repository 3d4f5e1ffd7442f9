#pragma once

#include "features/inventory/items_contract.h"

#include <QCoro/QCoroTask>

namespace sorvik::inventory {

// Sum of `batch_stock` over the item's batches in the company (empty counts 0).
QCoro::Task<double> batchStockSum(TableSource tables, QString itemId, QString companyId);

// Sets the item's `current_stock` to the sum of its batches, so the two
// figures agree after an item or batch write. Returns the stock written.
QCoro::Task<double> setItemStockToBatchSum(TableSource tables, QString itemId, QString companyId);

} // namespace sorvik::inventory
