#pragma once

#include "backend/backend_client.h"

#include <QString>

#include <QCoro/QCoroTask>

// The stock and balance steps that sale deletes and credit notes share. Each
// runs inside the caller's transaction and throws BackendError; callers that
// log and go on catch around each call.
namespace sorvik::sales {

enum class StockBound { None, Clamp };

// What a document delete removed: its lines as they were, and the stored
// header row (what stock and balances actually took).
struct RemovedDocument
{
    backend::Records lines;
    backend::Record stored;
};

// Reads the document's lines (`lineColumns`), deletes them and then the
// document itself. A document that is already gone throws BackendError with
// `refusal`, so the caller's transaction rolls back.
QCoro::Task<RemovedDocument> removeDocumentWithLines(backend::Transaction *tx, QString documentTable,
    QString lineTable, QString parentColumn, QString lineColumns, QString documentId, QString refusal);

// Adds `delta` to the batch's stock (read, compute, write). A batch that no
// longer exists is left alone. With Clamp the result stays in 0..999999.
QCoro::Task<void> addToBatchStock(backend::Transaction *tx, QString batchId, double delta, StockBound bound);

// Sets the item's stock to the sum of its batches' stock in the company
// (0 for an item without batches), through the inventory's own rule.
QCoro::Task<void> recomputeItemStock(backend::Transaction *tx, QString itemId, QString companyId);

// Adds `delta` to the party's balance; a missing party or value counts 0.
QCoro::Task<void> addToPartyBalance(backend::Transaction *tx, QString partyId, double delta);

} // namespace sorvik::sales
