#pragma once

#include "backend/query.h"

#include <QCoro/QCoroTask>

namespace sorvik::backend {
class Transaction;
}

namespace sorvik::inventory {

// Inserts a new item and its batches (each given its `item_id` here) inside
// the caller's transaction, then lets the stock owner set the item's stock
// to the sum of its batches. Returns the new item's id; a failing write
// throws BackendError and so ends the caller's transaction.
QCoro::Task<QString> insertItemWithBatches(backend::Transaction &tx, backend::Record item, backend::Records batches);

} // namespace sorvik::inventory
