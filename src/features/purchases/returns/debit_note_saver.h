#pragma once

#include "backend/query.h"
#include "core/documents/draft_saver.h"
#include "features/purchases/returns/debit_note_draft.h"

#include <QCoro/QCoroTask>

// Saving and deleting a debit note through the one document save and delete
// (core/documents): the returned quantities leave their batches through the
// stock owner, exactly, and the supplier's balance rises by the total. An
// edit first gives back the stored quantities and takes the stored total
// off. Each runs in one transaction, so a failing step changes nothing.
// The save refuses debitNoteProblem() or the lines' figures (nothing
// written), a typed number another note holds, or fails at its step.
namespace sorvik::purchases {

const documents::DraftSaving<DebitNoteDraft, documents::SavedDocument> &debitNoteSaving();

class DebitNoteSaver
    : public documents::DraftSaver<DebitNoteDraft, documents::SavedDocument, &debitNoteSaving>
{
public:
    using Saved = documents::SavedDocument;

    // Throws BackendError; a note already gone reverses nothing.
    static QCoro::Task<void> deleteNote(backend::Record note);
};

} // namespace sorvik::purchases
