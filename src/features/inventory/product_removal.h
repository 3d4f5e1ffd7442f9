#pragma once

#include "backend/query.h"

#include <QCoro/QCoroTask>

// Deleting an item from the product list and undoing it.
namespace sorvik::inventory {

// Everything needed to put a deleted item back as it was.
struct DeletedProduct
{
    backend::Record item; // every column as loaded
    backend::Records batches; // every column of each batch
};

// Deletes the item and its batches in one transaction. A row already gone
// counts as deleted. Throws BackendError (e.g. "23503" while a bill line
// refers to the item or one of its batches); then nothing changes.
QCoro::Task<DeletedProduct> deleteProduct(backend::Record loadedItem);

// Inserts the item and its batches again with their ids, in one transaction.
QCoro::Task<void> restoreProduct(DeletedProduct snapshot);

// The company's items, as the product list requests them (name descending,
// missing names last); the list sorts them itself.
QCoro::Task<backend::Records> fetchCompanyItems(QString companyId);

} // namespace sorvik::inventory
