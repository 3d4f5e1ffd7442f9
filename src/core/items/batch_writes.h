#pragma once

#include "backend/query.h"
#include "core/session.h"

#include <QCoro/QCoroTask>

// The owner of writes to one item and its batches (the item editor, its
// batch sheet and the add-batch screen). Each runs in one transaction (again
// whole after a conflict with another machine) and ends with the item
// holding the sum of its batches, or nothing once its last batch is deleted;
// any failing step leaves the item and its batches as they were. Each write
// first asks the staff member's inventory right (adding a batch "create",
// changing one or the item "edit", deleting "delete") and refuses a row the
// item fields refuse (item_guards.h). Failures throw BackendError.
namespace sorvik::items {

// The item's batches, newest first.
QCoro::Task<backend::Records> fetchItemBatches(QString itemId);

// The item's stored row (its stock as the batches left it).
QCoro::Task<backend::Record> fetchItem(QString itemId);

// Inserts `batch` (its columns as given) under the item; an item that held
// stock outside batches first gets it as its "OPENING" batch. The new row.
QCoro::Task<backend::Record> addItemBatch(Session session, QString itemId, backend::Record batch);

// Writes `changes` to the batch: only the columns given, so a batch whose
// stock is left out keeps the stock stored at the write, whatever it is. The
// stored row; a batch that is gone is an error. A new purchase price prices
// again every invoice and credit note of the batch.
QCoro::Task<backend::Record> saveItemBatch(
    Session session, QString itemId, QString batchId, backend::Record changes);

// Deletes the batch ("23503" while a document line refers to it); an item
// left without batches then holds nothing.
QCoro::Task<void> deleteItemBatch(Session session, QString itemId, QString batchId);

// Writes the item's master details; the stored row, or an error when the
// item is gone.
QCoro::Task<backend::Record> saveItemMaster(Session session, QString itemId, backend::Record changes);

} // namespace sorvik::items
