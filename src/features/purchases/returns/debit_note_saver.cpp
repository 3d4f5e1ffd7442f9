#include "features/purchases/returns/debit_note_saver.h"

#include "core/documents/document_delete.h"
#include "core/documents/purchase_kinds.h"

namespace sorvik::purchases {

namespace {

void completeDebitNote(documents::DocumentDraft &document, const DebitNoteDraft &draft)
{
    document.companyId = draft.companyId;
    document.partyId = draft.supplier ? draft.supplier->id : QString();
    documents::appendReturnedLines(document, draft.lines, &DebitNoteLine::purchasePrice);
}

} // namespace

const documents::DraftSaving<DebitNoteDraft, documents::SavedDocument> &debitNoteSaving()
{
    static const documents::DraftSaving<DebitNoteDraft, documents::SavedDocument> saving {
        .kind = documents::debitNoteKind,
        .texts = { .shortfallLead = QStringLiteral("Warning: Returning more than available stock."),
            .created = QStringLiteral("Debit Note saved successfully!"),
            .updated = QStringLiteral("Debit Note updated successfully!") },
        .header = { &DebitNoteDraft::returnId, &DebitNoteDraft::returnNumber, &DebitNoteDraft::returnDate,
            &DebitNoteDraft::billGstPercent },
        .problem = debitNoteProblem,
        .complete = completeDebitNote,
        .outcome = documents::savedAsIs,
    };
    return saving;
}

QCoro::Task<void> DebitNoteSaver::deleteNote(backend::Record note)
{
    auto deleteTask = documents::deleteDocument(documents::debitNoteKind(), note);
    co_await deleteTask;
}

} // namespace sorvik::purchases
