#pragma once

#include "core/documents/draft_saver.h"
#include "features/sales/common/sale_bill_draft.h"

namespace sorvik::sales {

struct SaleSaveOutcome
{
    QString saleId;
    QString billNumber; // as stored: a proposal taken meanwhile has moved on
    bool created = false;
    Money balanceBefore; // the customer's balance without this invoice
    QString message; // the success text to show
};

// The invoice as a kind of the one document save (core/documents): header,
// lines, the stock of its products and batches and the customer's balance,
// all in one backend transaction. Its checks: items, a customer, the typed
// figures, then what the one save would refuse.
const documents::DraftSaving<SaleBillDraft, SaleSaveOutcome> &invoiceSaving();

using SaleBillSaver = documents::DraftSaver<SaleBillDraft, SaleSaveOutcome, &invoiceSaving>;

} // namespace sorvik::sales
