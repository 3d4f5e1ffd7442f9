/*
 * Sets up the shared draft saver for credit notes. creditNoteSaving() describes the kind, the
 * price and customer members, the messages and the check; the saver base class is bound to that
 * function, and the overload here only adds the company.
 */
#include "features/sales/returns/sales_return_saver.h"

#include "core/documents/sales_kinds.h"
#include "core/records/record_fields.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::sales {

const documents::DraftSaving<SalesReturnDraft, documents::SavedDocument> &creditNoteSaving()
{
    // Built on first use and then shared by each save.
    static const auto saving = documents::returnNoteSaving<SalesReturnDraft, &SalesReturnDraft::customer,
        &SalesReturnLine::salePrice>(documents::creditNoteKind,
        // An edit that takes back fewer goods than the note brought in, after
        // they were sold again.
        { .shortfallLead = QStringLiteral("Warning: This credit note takes stock below zero."),
            .created = QStringLiteral("Credit Note saved successfully!"),
            .updated = QStringLiteral("Credit Note updated successfully!") },
        salesReturnProblem);
    return saving;
}

QCoro::Task<QString> SalesReturnSaver::save(SalesReturnDraft draft, QString companyId)
{
    // Replaces a company already in the draft.
    draft.companyId = std::move(companyId);
    // The two-argument call with a session picks the inherited save(), not this overload.
    auto saveTask = save(AppGlobals::session(), std::move(draft));
    const Saved saved = co_await saveTask;
    co_return saved.id;
}

} // namespace sorvik::sales
