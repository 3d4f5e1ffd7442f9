/*
 * Reads credit and debit notes for the reports through one set of functions, with a ReturnSide
 * telling them which table, label and kept totals to use. returnsQuery() picks the period's notes,
 * noteRows() turns such a query into windows of rows, and returnSums() adds the notes up.
 */
#include "features/reports/return_reads.h"

#include "backend/backend_client.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"

#include <QJsonArray>

namespace sorvik::reports {

using backend::columns::PurchaseReturns;
using backend::columns::SalesReturns;

namespace {

// Used for both tables, so purchase returns must name their date column the same.
const QString kReturnDate = SalesReturns::returnDate;

} // namespace

const ReturnSide &creditNotes()
{
    // Built at the first call and kept for the program's life, so the reference may be held.
    static const ReturnSide side { SalesReturns::table, QStringLiteral("Credit Note"),
        kept::keptCreditNotes() };
    return side;
}

const ReturnSide &debitNotes()
{
    static const ReturnSide side { PurchaseReturns::table, QStringLiteral("Debit Note"),
        kept::keptDebitNotes() };
    return side;
}

backend::Query returnsQuery(const ReturnSide &side, const ReportPeriod &period, const QString &columns)
{
    return periodQuery(side.table, period, columns, kReturnDate);
}

RowReader noteRows(backend::Query notes, RowMaker toRow)
{
    return newestFirstRows(std::move(notes), kReturnDate, toRow);
}

RowReader noteRows(backend::Query notes, PageRows toRows)
{
    return newestFirstRows(std::move(notes), kReturnDate, std::move(toRows));
}

// Takes its arguments by value, as a caller's references could be gone when the coroutine resumes.
QCoro::Task<ReturnSums> returnSums(ReturnSide side, ReportPeriod period)
{
    // With kept totals the notes themselves aren't summed here.
    if (side.kept) {
        auto keptTask = kept::documentSums(*side.kept, period);
        const kept::DocumentSums sums = co_await keptTask;
        co_return ReturnSums { sums.documents, sums.total, sums.tax, sums.discount };
    }
    // Debit notes name their columns as credit notes do.
    auto readTask = returnsQuery(side, period,
        backend::selectList({ backend::rowCount(QStringLiteral("n")),
            backend::summed(SalesReturns::totalAmount, QStringLiteral("a")),
            backend::summed(SalesReturns::taxAmount, QStringLiteral("t")),
            backend::summed(SalesReturns::discountAmount, QStringLiteral("d")) }))
                        .single();
    // Sums without a grouping column come back as a single record, read by the aliases given
    // above.
    const backend::Record sums = co_await readTask;
    co_return ReturnSums { qRound64(records::numberField(sums, QStringLiteral("n"))),
        moneyOf(sums, QStringLiteral("a")), moneyOf(sums, QStringLiteral("t")),
        moneyOf(sums, QStringLiteral("d")) };
}

QString returnNumberOf(const backend::Record &note)
{
    return records::textField(note, SalesReturns::returnNumber);
}

QString returnDateOf(const backend::Record &note)
{
    return records::textField(note, kReturnDate);
}

} // namespace sorvik::reports
