#pragma once

#include "features/purchases/purchase_bill_draft.h"

#include <QCoro/QCoroTask>

namespace sorvik::purchases {

struct PurchaseSaveOutcome
{
    QString purchaseId;
    bool created = false;
    QString billNumber; // as stored: a proposal may have moved on
    QString message; // the success text to show
};

// Stores a purchase bill through the one document save (core/documents):
// the bill, its lines, the items it names or creates, a new batch per line,
// stock and the supplier's balance, all in one backend transaction. Any
// failure rolls every write back and throws BackendError.
class PurchaseBillSaver
{
public:
    // The editor's checks in order, or nothing when the draft can be saved.
    static std::optional<QString> validate(const PurchaseBillDraft &draft);

    // Throws BackendError (nothing stored) on failure; validate() first.
    static QCoro::Task<PurchaseSaveOutcome> save(PurchaseBillDraft draft);

    // What the bill would take below zero (an edit after a sale from its
    // batches), with the figures, to show before it is saved; "" when
    // nothing. Throws BackendError.
    static QCoro::Task<QString> stockWarning(PurchaseBillDraft draft);
};

} // namespace sorvik::purchases
