#pragma once

#include "backend/backend_client.h"

#include <QString>

#include <QCoro/QCoroTask>

// The step that sale and credit-note deletes share; it runs inside the
// caller's transaction and throws BackendError.
namespace sorvik::sales {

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
QCoro::Task<RemovedDocument> removeDocumentWithLines(backend::Transaction &tx, QString documentTable,
    QString lineTable, QString parentColumn, QString lineColumns, QString documentId, QString refusal);

} // namespace sorvik::sales
