#include "features/purchases/returns/debit_note_saver.h"

#include "backend/backend_error.h"
#include "core/documents/document_delete.h"
#include "core/documents/document_save.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/stock_shortfalls.h"

namespace sorvik::purchases {

namespace {

documents::DocumentDraft debitDocumentDraft(const DebitNoteDraft &draft)
{
    documents::DocumentDraft document;
    document.id = draft.returnId;
    document.companyId = draft.companyId;
    document.partyId = draft.supplier ? draft.supplier->id : QString();
    document.number = draft.returnNumber.trimmed();
    document.proposedNumber = draft.proposedNumber;
    document.date = draft.returnDate;
    document.notes = draft.notes;
    document.discount = draft.discount;
    document.billTaxPercent = draft.billGstPercent;
    for (const DebitNoteLine &line : draft.lines) {
        document.lines.append(documents::DocumentLine { line.itemId, line.batchId, line.quantity, Decimal(),
            line.purchasePrice, line.gstRate, line.totalPrice });
    }
    return document;
}

} // namespace

QCoro::Task<QString> DebitNoteSaver::stockWarning(DebitNoteDraft draft)
{
    auto readTask = documents::stockShortfalls(documents::debitNoteKind(), debitDocumentDraft(draft));
    const QList<documents::StockShortfall> shortfalls = co_await readTask;
    co_return documents::shortfallWarning(
        QStringLiteral("Warning: Returning more than available stock."), shortfalls);
}

QCoro::Task<DebitNoteSaver::Saved> DebitNoteSaver::save(DebitNoteDraft draft)
{
    if (const auto problem = debitNoteProblem(draft))
        throw backend::BackendError(*problem);
    auto saveTask = documents::saveDocument(documents::debitNoteKind(), debitDocumentDraft(draft));
    const documents::SavedDocument saved = co_await saveTask;
    co_return Saved { saved.id, saved.number };
}

QCoro::Task<void> DebitNoteSaver::deleteNote(backend::Record note)
{
    auto deleteTask = documents::deleteDocument(documents::debitNoteKind(), note);
    co_await deleteTask;
}

} // namespace sorvik::purchases
