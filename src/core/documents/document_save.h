#pragma once

#include "core/documents/document_kind.h"
#include "core/session.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The one save of every document kind. In one backend transaction it writes
// the header and lines, moves stock through the stock owner (an edit gives
// back what the stored lines moved) and posts the total to the party through
// the party postings (an edit posts the change, or moves the stored total
// off a former party). The transaction rolls back in its destructor when any
// step throws, so a failed save leaves nothing behind.
namespace sorvik::documents {

struct SavedDocument
{
    QString id;
    QString number; // as stored: a proposal taken meanwhile has moved on
    bool created = false;
    // The party's balance without this document (an edit's stored total
    // taken off), where the kind guards the balance: its "Previous Balance".
    std::optional<Money> balanceBefore;
    std::optional<Money> paymentQrAmount; // what a printed copy may ask for by QR
    DocumentTotals totals; // as stored
};

// Checks the draft first (draftProblem: nothing is written when it fails).
// Throws BackendError; runs again whole when another machine's save wins a
// conflict, or takes the proposed number first (document_numbers.h). A
// typed number another document holds is refused with numberTakenMessage().
// A save whose COMMIT the server never answered is looked up again on a new
// session (a new document by its row, an edit by the values it wrote):
// kept, it is returned as saved; not kept, the save fails saying so; when
// the server cannot tell yet, the "may or may not have been saved" error
// stands.
// Kinds live as long as the program.
QCoro::Task<SavedDocument> saveDocument(Session session, const DocumentKind &kind, DocumentDraft draft);

} // namespace sorvik::documents
