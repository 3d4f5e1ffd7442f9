#pragma once

#include "backend/backend_error.h"
#include "backend/query.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QStringList>

#include <optional>

namespace sorvik::backend {
class Transaction;
}

// Writes of new items and of the product list's bulk edit. Stock is never
// among them: the stock owner (core/stock_movements.h) sets it.
namespace sorvik::items {

// Inserts a new item and its batches (each given its `item_id` here) inside
// the caller's transaction, then lets the stock owner set the item's stock
// to the sum of its batches. Returns the new item's id; a failing write
// throws BackendError and so ends the caller's transaction.
QCoro::Task<QString> insertItemWithBatches(
    backend::Transaction &tx, backend::Record item, backend::Records batches);

// Gives an existing item one more batch (its `item_id` set here) inside the
// caller's transaction: stock the item held outside batches first becomes
// its "OPENING" batch, then the item holds the sum of its batches. Returns
// the new batch's id.
QCoro::Task<QString> addBatchToItem(backend::Transaction &tx, QString itemId, backend::Record batch);

// The columns the bulk edit may set on many items at once.
bool isBulkEditColumn(const QString &column);

// Sets `column` to `value` on each item, each item in a transaction of its
// own: an item that fails keeps its value while the others are written, and
// the first failure is given back. A column outside isBulkEditColumn() is
// refused before anything is written.
QCoro::Task<std::optional<backend::BackendError>> updateItemsColumn(
    QStringList ids, QString column, QJsonValue value);

} // namespace sorvik::items
