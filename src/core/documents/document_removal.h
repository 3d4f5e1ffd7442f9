#pragma once

#include "backend/backend_client.h"
#include "core/documents/document_kind.h"

#include <QString>

#include <QCoro/QCoroTask>

// The step every document delete shares; it runs inside the caller's
// transaction and throws BackendError.
namespace sorvik::documents {

// What a document delete removed: its lines as they were, and the stored
// header row (what stock and balances actually took).
struct RemovedDocument
{
    backend::Records lines;
    backend::Record stored;
};

// Reads the document's lines, deletes them and then the document itself,
// inside the caller's transaction. A document that is already gone throws
// DeleteRefused (Gone) with the kind's `deleteRefused`, so the caller's transaction
// rolls back.
QCoro::Task<RemovedDocument> removeDocumentWithLines(
    backend::Transaction &tx, const DocumentKind &kind, QString documentId);

} // namespace sorvik::documents
