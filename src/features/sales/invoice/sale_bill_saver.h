#pragma once

#include "features/sales/common/sale_bill_draft.h"

#include <QCoro/QCoroTask>

namespace sorvik::sales {

struct SaleSaveOutcome
{
    QString saleId;
    QString billNumber; // as stored: a proposal taken meanwhile has moved on
    bool created = false;
    Money balanceBefore; // the customer's balance without this invoice
    QString message; // the success text to show
};

// Stores an invoice through the one document save (core/documents): header,
// lines, the stock of its products and batches and the customer's balance,
// all in one backend transaction. Any failure that ends the save rolls every
// write back and throws BackendError.
class SaleBillSaver
{
public:
    // The validation message, or nothing when the draft can be saved.
    static std::optional<QString> validate(const SaleBillDraft &draft);

    // Throws BackendError (nothing stored) on failure; validate() first.
    static QCoro::Task<SaleSaveOutcome> save(SaleBillDraft draft);

    // What the invoice would take below zero, with the figures, to show
    // before it is saved; "" when nothing. Throws BackendError.
    static QCoro::Task<QString> stockWarning(SaleBillDraft draft);
};

} // namespace sorvik::sales
