#include "features/sales/returns/sales_return_saver.h"

#include "core/documents/sales_kinds.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

namespace {

void completeCreditNote(documents::DocumentDraft &document, const SalesReturnDraft &draft)
{
    document.companyId = draft.companyId;
    document.partyId = draft.customer ? draft.customer->id : QString();
    documents::appendReturnedLines(document, draft.lines, &SalesReturnLine::salePrice);
}

} // namespace

const documents::DraftSaving<SalesReturnDraft, documents::SavedDocument> &creditNoteSaving()
{
    static const documents::DraftSaving<SalesReturnDraft, documents::SavedDocument> saving {
        .kind = documents::creditNoteKind,
        .texts = { .shortfallLead = {},
            .created = QStringLiteral("Credit Note saved successfully!"),
            .updated = QStringLiteral("Credit Note updated successfully!") },
        .header = { &SalesReturnDraft::returnId, &SalesReturnDraft::returnNumber,
            &SalesReturnDraft::returnDate, &SalesReturnDraft::billGstPercent },
        .problem = salesReturnProblem,
        .complete = completeCreditNote,
        .outcome = documents::savedAsIs,
    };
    return saving;
}

QCoro::Task<QString> SalesReturnSaver::save(SalesReturnDraft draft, QString companyId)
{
    draft.companyId = std::move(companyId);
    auto saveTask = save(std::move(draft));
    const Saved saved = co_await saveTask;
    co_return saved.id;
}

} // namespace sorvik::sales
