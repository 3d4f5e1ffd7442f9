#pragma once

#include "backend/backend_error.h"
#include "backend/query.h"
#include "core/documents/document_kind.h"
#include "core/session.h"

#include <QCoro/QCoroTask>

#include <optional>

// The one delete of every document kind: its lines and row go, the stock its
// stored lines moved comes back through the stock owner, and the stored
// total comes off its party's balance, all in one transaction.
namespace sorvik::documents {

// What a delete takes along besides the document.
struct DeleteScope
{
    // Items of the document's lines that nothing names any more (no
    // document line, no batch) go too.
    bool removeItemsLeftUnused = false;
};

// `document` is the row as the screen holds it; only its id counts: the
// stored row that the delete returns decides the party and the total.
// Throws BackendError (nothing changed); runs again whole when another
// machine's save wins a conflict. Kinds live as long as the program.
// A kind whose lines receive goods deletes the batches its lines made; a
// batch another document still names makes the backend refuse (code
// 23503) with batchInUseMessage().
QCoro::Task<void> deleteDocument(
    Session session, const DocumentKind &kind, backend::Record document, DeleteScope scope = {});

QString batchInUseMessage();

// Why a delete refused, so that screens tell the cases apart without
// reading the message; the message stays the one the screens show.
class DeleteRefused : public backend::BackendError
{
public:
    enum class Reason {
        Gone, // nothing to delete: the kind's `deleteRefused`
        BatchInUse, // batchInUseMessage()
    };

    DeleteRefused(Reason reason, QString message, QString code = {}, QString details = {}, QString hint = {});

    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The reason of a delete's failure, or none for any other failure.
std::optional<DeleteRefused::Reason> deleteRefusalOf(const std::exception &error);

// What the screens show after their "Error: " for a failed delete: a
// document already gone reads "Exception: " and the message, a batch in use
// its message, any other failure its full text.
QString deleteFailureText(const std::exception &error);

} // namespace sorvik::documents
