/*
 * Builds debit-note lines, totals a note and checks it before a save, leaving the arithmetic and
 * the common checks to the return-note code in core/documents. That code is told which member
 * holds the price through the pointer to purchasePrice.
 */
#include "features/purchases/returns/debit_note_draft.h"

#include "backend/schema/purchase_return_columns.h"
#include "core/documents/return_notes.h"

namespace sorvik::purchases {

DebitNoteLine DebitNoteLine::make(QString itemId, QString itemName, std::optional<QString> batchId,
    QString batchNo, Decimal quantity, Decimal purchasePrice, Decimal gstRate)
{
    return documents::returnedLine(&DebitNoteLine::purchasePrice, std::move(itemId), std::move(itemName),
        std::move(batchId), std::move(batchNo), quantity, purchasePrice, gstRate);
}

documents::DocumentTotals DebitNoteDraft::totals() const
{
    return documents::returnedTotals(lines, discount, billGstPercent);
}

documents::NumberSeries debitNoteSeries()
{
    documents::NumberSeries series;
    series.table = backend::columns::PurchaseReturns::table;
    series.numberColumn = backend::columns::PurchaseReturns::returnNumber;
    series.prefix = QStringLiteral("DR");
    return series;
}

// The shared check goes first and its problem wins, so the number is looked at only once that
// check passes. The number is trimmed for the test, so one made of spaces alone is refused too.
std::optional<QString> debitNoteProblem(const DebitNoteDraft &draft)
{
    if (auto problem
        = documents::returnNoteProblem(draft, draft.supplier, QStringLiteral("Select a supplier")))
        return problem;
    // A note without a number could never be found or told apart again.
    if (draft.returnNumber.trimmed().isEmpty())
        return QStringLiteral("Return number cannot be empty.");
    return std::nullopt;
}

} // namespace sorvik::purchases
