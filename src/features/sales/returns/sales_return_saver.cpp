#include "features/sales/returns/sales_return_saver.h"

#include "backend/backend_error.h"
#include "core/documents/document_save.h"
#include "core/documents/sales_kinds.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

namespace {

documents::DocumentDraft documentDraft(const SalesReturnDraft &draft, const QString &companyId)
{
    documents::DocumentDraft document;
    document.id = draft.returnId;
    document.companyId = companyId;
    document.partyId = draft.customer ? draft.customer->id : QString();
    document.number = draft.returnNumber;
    document.proposedNumber = draft.proposedNumber;
    document.date = draft.returnDate;
    document.notes = draft.notes;
    document.discount = draft.discount;
    document.billTaxPercent = draft.billGstPercent;
    for (const SalesReturnLine &line : draft.lines) {
        document.lines.append(documents::DocumentLine { line.itemId, line.batchId, line.quantity, Decimal(),
            line.salePrice, line.gstRate, line.totalPrice });
    }
    return document;
}

} // namespace

QCoro::Task<QString> SalesReturnSaver::save(SalesReturnDraft draft, QString companyId)
{
    auto saveTask = saveNote(std::move(draft), std::move(companyId));
    const Saved saved = co_await saveTask;
    co_return saved.id;
}

QCoro::Task<SalesReturnSaver::Saved> SalesReturnSaver::saveNote(SalesReturnDraft draft, QString companyId)
{
    if (const auto problem = salesReturnProblem(draft))
        throw backend::BackendError(*problem);
    auto saveTask = documents::saveDocument(documents::creditNoteKind(), documentDraft(draft, companyId));
    const documents::SavedDocument saved = co_await saveTask;
    co_return Saved { saved.id, saved.number };
}

} // namespace sorvik::sales
