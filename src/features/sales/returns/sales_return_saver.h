#pragma once

#include "core/documents/draft_saver.h"
#include "features/sales/returns/sales_return_draft.h"

#include <QString>

#include <QCoro/QCoroTask>

// Saving a credit note through the one document save (core/documents): the
// note and its lines, the returned quantities brought back through the stock
// owner, the customer's balance lowered by the total. An edit first undoes
// the stored note. Everything runs in one transaction, so a failing step
// leaves the books as they were.
namespace sorvik::sales {

const documents::DraftSaving<SalesReturnDraft, documents::SavedDocument> &creditNoteSaving();

class SalesReturnSaver
    : public documents::DraftSaver<SalesReturnDraft, documents::SavedDocument, &creditNoteSaving>
{
public:
    using Saved = documents::SavedDocument;
    using DraftSaver::save;

    // The note's id, saved for `companyId`. Throws BackendError:
    // salesReturnProblem() or the draft's figures (nothing written), or the
    // failing step.
    static QCoro::Task<QString> save(SalesReturnDraft draft, QString companyId);
};

} // namespace sorvik::sales
