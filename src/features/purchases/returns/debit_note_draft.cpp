#include "features/purchases/returns/debit_note_draft.h"

#include "backend/schema/purchase_return_columns.h"

namespace sorvik::purchases {

DebitNoteLine DebitNoteLine::make(QString itemId, QString itemName, std::optional<QString> batchId,
    QString batchNo, Decimal quantity, Decimal purchasePrice, Decimal gstRate)
{
    DebitNoteLine line;
    line.itemId = std::move(itemId);
    line.itemName = std::move(itemName);
    line.batchId = std::move(batchId);
    line.batchNo = batchNo.isEmpty() ? QStringLiteral("-") : std::move(batchNo);
    line.quantity = quantity;
    line.purchasePrice = purchasePrice;
    line.gstRate = gstRate;
    line.totalPrice = documents::lineTotal(quantity, purchasePrice);
    return line;
}

documents::DocumentTotals DebitNoteDraft::totals() const
{
    QList<documents::TaxedAmount> amounts;
    amounts.reserve(lines.size());
    for (const DebitNoteLine &line : lines)
        amounts.append(documents::TaxedAmount { line.totalPrice, line.gstRate });
    return documents::computeDocumentTotals(amounts, discount, billGstPercent);
}

documents::NumberSeries debitNoteSeries()
{
    documents::NumberSeries series;
    series.table = backend::columns::PurchaseReturns::table;
    series.numberColumn = backend::columns::PurchaseReturns::returnNumber;
    series.prefix = QStringLiteral("DR");
    return series;
}

std::optional<QString> debitNoteProblem(const DebitNoteDraft &draft)
{
    if (draft.lines.isEmpty())
        return QStringLiteral("Add at least one item");
    if (!draft.supplier || draft.supplier->id.isEmpty())
        return QStringLiteral("Select a supplier");
    if (!draft.inputProblem.isEmpty())
        return draft.inputProblem;
    // A note without a number could never be found or told apart again.
    if (draft.returnNumber.trimmed().isEmpty())
        return QStringLiteral("Return number cannot be empty.");
    return std::nullopt;
}

} // namespace sorvik::purchases
