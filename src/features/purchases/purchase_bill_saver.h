#pragma once

#include "core/documents/draft_saver.h"
#include "features/purchases/purchase_bill_draft.h"

namespace sorvik::purchases {

struct PurchaseSaveOutcome
{
    QString purchaseId;
    bool created = false;
    QString billNumber; // as stored: a proposal may have moved on
    QString message; // the success text to show
};

// The purchase bill as a kind of the one document save (core/documents):
// the bill, its lines, the items it names or creates, a new batch per new
// line (an edited line moves the batch it made), stock and the supplier's
// balance, all in one backend transaction. Its stock warning names what an
// edit after a sale from its batches would take below zero.
const documents::DraftSaving<PurchaseBillDraft, PurchaseSaveOutcome> &purchaseBillSaving();

using PurchaseBillSaver = documents::DraftSaver<PurchaseBillDraft, PurchaseSaveOutcome, &purchaseBillSaving>;

} // namespace sorvik::purchases
