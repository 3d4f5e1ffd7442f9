#pragma once

#include "backend/query.h"
#include "core/session.h"

#include <QCoro/QCoroTask>
#include <QStringList>

// Deleting products (each with its batches) and putting one back: the one
// owner of item deletes, each run in one transaction. Each asks the staff
// member's inventory delete right first (42501), the undo too.
namespace sorvik::items {

// Everything needed to put a deleted item back as it was.
struct RemovedItem
{
    backend::Record item; // every column as loaded
    backend::Records batches; // every column of each batch
};

// Deletes the item and its batches in one transaction. A row already gone
// counts as deleted. Throws BackendError (e.g. "23503" while a bill line
// refers to the item or one of its batches); then nothing changes.
QCoro::Task<RemovedItem> removeItem(Session session, backend::Record loadedItem);

// Inserts the item and its batches again with their ids, in one transaction.
QCoro::Task<void> restoreItem(Session session, RemovedItem snapshot);

struct ItemsRemoval
{
    int deleted = 0;
    QStringList keptNames; // used on a document's line, so not deleted
};

// Deletes the items that no document line names (by the item or one of its
// batches), with their batches, in one transaction; the others stay and
// are named. Ids already gone count as deleted. A failing write throws
// BackendError and nothing is deleted.
QCoro::Task<ItemsRemoval> removeItems(Session session, QStringList itemIds);

// "2 products are used in bills and were not deleted: Tea, Salt"
QString keptInBillsText(const QStringList &names);

} // namespace sorvik::items
