/*
 * Fits the shared return-note save and delete to debit notes by naming the supplier and price
 * members, the check to run and the messages.
 */
#include "features/purchases/returns/debit_note_saver.h"

#include "core/documents/document_delete.h"
#include "core/documents/purchase_kinds.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::purchases {

const documents::DraftSaving<DebitNoteDraft, documents::SavedDocument> &debitNoteSaving()
{
    // Built on first use and then shared. DebitNoteSaver takes this function's address as a
    // template argument.
    static const auto saving = documents::returnNoteSaving<DebitNoteDraft, &DebitNoteDraft::supplier,
        &DebitNoteLine::purchasePrice>(documents::debitNoteKind,
        { .shortfallLead = QStringLiteral("Warning: Returning more than available stock."),
            .created = QStringLiteral("Debit Note saved successfully!"),
            .updated = QStringLiteral("Debit Note updated successfully!") },
        debitNoteProblem);
    return saving;
}

// The note is taken by value so that the coroutine owns it while the delete runs.
QCoro::Task<void> DebitNoteSaver::deleteNote(backend::Record note)
{
    auto deleteTask = documents::deleteDocument(AppGlobals::session(), documents::debitNoteKind(), note);
    co_await deleteTask;
}

} // namespace sorvik::purchases
