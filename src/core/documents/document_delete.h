#pragma once

#include "backend/query.h"
#include "core/documents/document_kind.h"

#include <QCoro/QCoroTask>

// The one delete of every document kind: its lines and row go, the stock its
// stored lines moved comes back through the stock owner, and the stored
// total comes off its party's balance, all in one transaction.
namespace sorvik::documents {

// `document` is the row as the screen holds it; only its id counts: the
// stored row that the delete returns decides the party and the total.
// Throws BackendError (nothing changed); runs again whole when another
// machine's save wins a conflict. Kinds live as long as the program.
QCoro::Task<void> deleteDocument(const DocumentKind &kind, backend::Record document);

} // namespace sorvik::documents
