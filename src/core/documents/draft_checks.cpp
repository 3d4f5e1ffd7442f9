#include "core/documents/draft_checks.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/text_length_check.h"
#include "core/date_bounds.h"
#include "core/documents/document_number_fields.h"
#include "core/number_format.h"
#include "core/number_reader.h"

namespace sorvik::documents {

namespace {

// A stored amount: from 0 to kMaxAmount, like the money fields. Compared
// in paise, so an amount far beyond the bound is refused, not converted.
QString amountProblem(const QString &name, Money amount)
{
    if (amount < Money())
        return QStringLiteral("%1 cannot be negative").arg(name);
    if (amount > Money::fromPaise(kMaxAmount.units() / (Decimal::kScale / 100)))
        return QStringLiteral("%1 cannot be above %2").arg(name, boundText(kMaxAmount));
    return QString();
}

QString lineProblem(const DocumentKind &kind, const DocumentLine &line)
{
    if (!kind.fields.freeQuantity && !line.freeQuantity.isZero())
        return QStringLiteral("This document's lines carry no free quantity");
    QString problem
        = lineFiguresProblem(LineFigures { line.quantity, line.freeQuantity, line.unitPrice }, kind.fields);
    if (problem.isEmpty())
        problem = rangeProblem(line.gstRate, gstRateField());
    if (problem.isEmpty())
        problem = amountProblem(QStringLiteral("Line total"), line.total);
    // The charged amount is quantity x price, rounded once; a paisa either
    // way is a rounding of its own, anything more a figure made elsewhere.
    if (problem.isEmpty()
        && (line.total - lineTotal(line.quantity, line.unitPrice)).abs() > Money::fromPaise(1))
        problem = QStringLiteral("Line total must be %1 × %2")
                      .arg(kind.fields.quantity.name, kind.fields.unitPrice.name);
    return problem;
}

} // namespace

void refuseLongHeaderTexts(const DocumentKind &kind, QStringView number, QStringView notes)
{
    backend::refuseLongTexts(kind.headerTable,
        { { kind.numberColumn.isEmpty() ? QStringLiteral("number") : kind.numberColumn, number },
            { backend::columns::SaleBills::notes, notes } }); // every kind names its notes alike
}

void refuseLongDraftTexts(const DocumentKind &kind, const DocumentDraft &draft)
{
    using Items = backend::columns::Items;
    using Batches = backend::columns::Batches;
    refuseLongHeaderTexts(kind, draft.number, draft.notes);
    // Every kind names its party, and its lines their item and batch, alike.
    using backend::columns::SaleBillItems;
    backend::refuseLongTexts(kind.headerTable, { { backend::columns::SaleBills::partyId, draft.partyId } });
    for (const DocumentLine &line : draft.lines)
        backend::refuseLongTexts(kind.lineTable,
            { { SaleBillItems::itemId, line.itemId },
                { SaleBillItems::batchId, line.batchId.value_or(QString()) } });
    // What a received line brings is stored on a product and its batch.
    for (const ReceivedBatch &batch : draft.received) {
        backend::refuseLongTexts(Items::table,
            { { Items::name, batch.itemName }, { Items::sku, batch.sku }, { Items::hsnCode, batch.hsn } });
        backend::refuseLongTexts(Batches::table,
            { { Batches::batchNo, batch.batchNo.value_or(QString()) }, { Batches::size, batch.size },
                { Batches::expiryDate, batch.expiryDate.value_or(QString()) } });
    }
}

std::optional<QString> draftProblem(const DocumentKind &kind, const DocumentDraft &draft)
{
    const QDate today = QDate::currentDate();
    const QString dateRefusal = draft.date.isValid()
        ? dateProblem(QStringLiteral("Date"), draft.date.date(), storedDateBounds(today))
        : QString();
    if (!dateRefusal.isEmpty())
        return dateRefusal;
    for (const ReceivedBatch &batch : draft.received) {
        if (!batch.expiryDate)
            continue;
        const QString problem
            = storedDateProblem(QStringLiteral("Expiry Date"), *batch.expiryDate, storedExpiryBounds(today));
        if (!problem.isEmpty())
            return problem;
    }
    for (const DocumentLine &line : draft.lines) {
        const QString problem = lineProblem(kind, line);
        if (!problem.isEmpty())
            return problem;
    }
    QString problem = amountProblem(discountField().name, draft.discount);
    if (problem.isEmpty())
        problem = rangeProblem(draft.billTaxPercent, billTaxField());
    if (!problem.isEmpty())
        return problem;

    // Every line and the discount are in range, so the sums cannot overflow.
    const DocumentTotals totals = draftTotals(draft);
    // A discount beyond what it applies to would be cut down unseen: the
    // bill would store another discount than the one typed.
    if (draft.discountEnabled && draft.discount > totals.subtotal)
        return QStringLiteral("%1 cannot be above the subtotal (%2)")
            .arg(discountField().name, fmt::rupees2(totals.subtotal));
    const QList<QString> problems {
        amountProblem(QStringLiteral("Subtotal"), totals.subtotal),
        amountProblem(QStringLiteral("Tax"), totals.totalCalculatedTax),
        amountProblem(QStringLiteral("Total"), totals.grandTotal),
    };
    for (const QString &found : problems) {
        if (!found.isEmpty())
            return found;
    }
    return std::nullopt;
}

} // namespace sorvik::documents
