/*
 * Holds the arithmetic and checks behind a credit note that is being entered: line amounts,
 * totals, a proposed number and the reason why a draft can't be saved yet. It works on its
 * arguments alone and touches no database.
 */
#include "features/sales/sales_return_draft.h"

namespace sorvik::sales {

SalesReturnLine SalesReturnLine::make(QString itemId, QString itemName, std::optional<QString> batchId,
    QString batchNo, double quantity, double salePrice, double gstRate)
{
    SalesReturnLine line;
    line.itemId = std::move(itemId);
    line.itemName = std::move(itemName);
    line.batchId = std::move(batchId);
    line.batchNo = batchNo.isEmpty() ? QStringLiteral("-") : std::move(batchNo);
    line.quantity = quantity;
    line.salePrice = salePrice;
    line.gstRate = gstRate;
    // The amount is before discount and GST: 3 pieces at 40 give 120.
    line.totalPrice = quantity * salePrice;
    return line;
}

SalesReturnTotals salesReturnTotals(
    const QList<SalesReturnLine> &lines, double discount, double billGstPercent)
{
    SalesReturnTotals t;
    for (const SalesReturnLine &line : lines)
        t.subtotal += line.totalPrice;
    // A discount above the subtotal gives 0, not a negative amount.
    t.taxableAmount = std::max(0.0, t.subtotal - discount);
    if (t.subtotal > 0) {
        // Lines of 200 at 5% and 300 at 18% with a discount of 50 give a share of 0.9 and a tax of
        // 9 + 48.6 = 57.6. The check on the subtotal avoids a division by zero.
        const double share = t.taxableAmount / t.subtotal;
        for (const SalesReturnLine &line : lines)
            t.itemLevelTax += line.totalPrice * share * line.gstRate / 100;
    }
    t.globalTaxAmount = t.taxableAmount * billGstPercent / 100;
    t.totalCalculatedTax = t.itemLevelTax + t.globalTaxAmount;
    t.grandTotal = t.taxableAmount + t.totalCalculatedTax;
    return t;
}

QString proposedReturnNumber(qint64 msSinceEpoch)
{
    // Dropping the first 7 digits of a 13-digit time leaves 6: 1700000123456 gives CR-123456.
    return QStringLiteral("CR-") + QString::number(msSinceEpoch).mid(7);
}

std::optional<QString> salesReturnProblem(const SalesReturnDraft &draft)
{
    // Only the first problem is reported, with items before the customer; std::nullopt means none
    // was found.
    if (draft.lines.isEmpty())
        return QStringLiteral("Add at least one item");
    if (!draft.customer || draft.customer->value(QStringLiteral("id")).toString().isEmpty())
        return QStringLiteral("Select a customer");
    return std::nullopt;
}

QList<double> salesReturnGstRates()
{
    return { 0, 5, 12, 18, 28 };
}

} // namespace sorvik::sales
