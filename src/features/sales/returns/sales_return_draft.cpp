/*
 * Gives the shared document functions what is particular to a credit note: the salePrice member,
 * the CR prefix and the customer. Lines, totals and the check before a save are worked out there.
 * The proposed number comes from the stored numbers, or from the clock when they cannot be read.
 */
#include "features/sales/returns/sales_return_draft.h"

#include "backend/schema/sales_columns.h"
#include "core/debug_log.h"
#include "core/documents/return_notes.h"
#include "core/error_text.h"

namespace sorvik::sales {

namespace {

using CreditNoteNumberColumns = backend::columns::SalesReturns;

} // namespace

SalesReturnLine SalesReturnLine::make(QString itemId, QString itemName, std::optional<QString> batchId,
    QString batchNo, Decimal quantity, Decimal salePrice, Decimal gstRate)
{
    return documents::returnedLine(&SalesReturnLine::salePrice, std::move(itemId), std::move(itemName),
        std::move(batchId), std::move(batchNo), quantity, salePrice, gstRate);
}

SalesReturnTotals salesReturnTotals(
    const QList<SalesReturnLine> &lines, Money discount, Decimal billGstPercent)
{
    return documents::returnedTotals(lines, discount, billGstPercent);
}

QString proposedReturnNumber(qint64 msSinceEpoch)
{
    // A present-day time has 13 digits, so six remain: 1712345678901 gives CR-678901.
    return QStringLiteral("CR-") + QString::number(msSinceEpoch).mid(7);
}

QCoro::Task<documents::ProposedNumber> proposeReturnNumber(QString companyId)
{
    documents::NumberSeries series;
    series.table = CreditNoteNumberColumns::table;
    series.numberColumn = CreditNoteNumberColumns::returnNumber;
    series.prefix = QStringLiteral("CR");
    try {
        const QString number = co_await documents::proposeNumber(series, companyId);
        co_return documents::ProposedNumber { number, series.prefix };
    } catch (const std::exception &error) {
        // The error is logged and goes no further, so the caller still receives a number to show.
        logError(QStringLiteral("Error generating return number: "), errorText(error));
    }
    co_return documents::ProposedNumber { proposedReturnNumber(QDateTime::currentMSecsSinceEpoch()),
        series.prefix };
}

std::optional<QString> salesReturnProblem(const SalesReturnDraft &draft)
{
    // The draft carries the lines; the customer goes in separately because the shared check does
    // not know which party a note needs.
    return documents::returnNoteProblem(draft, draft.customer, QStringLiteral("Select a customer"));
}

} // namespace sorvik::sales
