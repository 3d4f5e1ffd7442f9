#pragma once

#include "backend/backend_client.h"

#include <QString>

#include <QCoro/QCoroTask>

// The stock and balance steps that sale deletes and credit notes share. Each
// runs inside the caller's transaction and throws BackendError; callers that
// log and go on catch around each call.
namespace sorvik::sales {

enum class StockBound { None, Clamp };

// Adds `delta` to the batch's stock (read, compute, write). A batch that no
// longer exists is left alone. With Clamp the result stays in 0..999999.
QCoro::Task<void> addToBatchStock(backend::Transaction *tx, QString batchId, double delta, StockBound bound);

// Sets the item's stock to the sum of its batches' stock in the company
// (0 for an item without batches).
QCoro::Task<void> recomputeItemStock(backend::Transaction *tx, QString itemId, QString companyId);

// Adds `delta` to the party's balance; a missing party or value counts 0.
QCoro::Task<void> addToPartyBalance(backend::Transaction *tx, QString partyId, double delta);

} // namespace sorvik::sales
