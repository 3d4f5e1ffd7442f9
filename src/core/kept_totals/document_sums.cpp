/*
 * Sums a period's documents, overall or per party, by adding figures from two sources.
 * splitByMonths() divides the period into whole months, read from the month totals, and edges,
 * read from the documents themselves. One list of figures feeds both queries and gives each value
 * a short alias, by which the result is then read. The totals hold paise and the documents hold
 * amounts, hence paiseOf() for the one and moneyOf() for the other.
 */
#include "core/kept_totals/document_sums.h"

#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/kept_totals/kept_values.h"
#include "core/kept_totals/month_split.h"
#include "core/records/record_fields.h"

namespace sorvik::kept {

using backend::columns::PurchaseBills;
using backend::columns::PurchaseMonthTotals;
using backend::columns::PurchasePartyMonthTotals;
using backend::columns::PurchaseReturns;
using backend::columns::SalesReturns;

namespace {

// The totals and the documents each have their own party column, so the month query uses this one
// and the edge query the next.
const QString kKeptParty = PurchasePartyMonthTotals::partyId;
const QString kDocumentParty = PurchaseBills::partyId; // debit notes name theirs alike

// A document's figures: the totals keep them alike for every kind (debit
// notes and credit notes name their columns as purchase bills do).
const QList<KeptFigure> &documentFigures()
{
    // Each entry holds the alias, the column of the totals and the column of the document. The
    // count names no document column, as there the rows themselves are counted. The aliases must
    // match those documentSums() reads.
    static const QList<KeptFigure> figures { { QStringLiteral("n"), PurchaseMonthTotals::rowCount, {} },
        { QStringLiteral("a"), PurchaseMonthTotals::amountPaise, PurchaseBills::totalAmount },
        { QStringLiteral("t"), PurchaseMonthTotals::taxPaise, PurchaseBills::taxAmount },
        { QStringLiteral("d"), PurchaseMonthTotals::discountPaise, PurchaseBills::discountAmount } };
    return figures;
}

const QList<KeptFigure> &partyFigures()
{
    // Only the amount is summed per party, under the alias partyTotals() reads in both of its
    // loops.
    static const QList<KeptFigure> figures { { QStringLiteral("a"), PurchasePartyMonthTotals::amountPaise,
        PurchaseBills::totalAmount } };
    return figures;
}

qint64 countOf(const backend::Record &row)
{
    // The count arrives as a floating figure; rounding keeps one that falls just short of a whole
    // number from losing a document.
    return qRound64(records::numberField(row, QStringLiteral("n")));
}

} // namespace

const KeptDocuments &keptSaleBills()
{
    using backend::columns::SaleBills;
    // The parts go by position: documents, their date column, totals by month, totals by party and
    // month. documentSums() uses the third and partyTotals() the fourth.
    static const KeptDocuments kind { SaleBills::table, SaleBills::billDate,
        backend::columns::SaleBillMonthTotals::table, backend::columns::SalePartyMonthTotals::table };
    return kind;
}

const KeptDocuments &keptPurchaseBills()
{
    // Purchase bills and debit notes share one set of totals columns but not the tables, so
    // swapping bills for notes here would still read without error and give the wrong sums.
    static const KeptDocuments kind { PurchaseBills::table, PurchaseBills::billDate,
        PurchaseMonthTotals::bills, PurchasePartyMonthTotals::bills };
    return kind;
}

const KeptDocuments &keptDebitNotes()
{
    static const KeptDocuments kind { PurchaseReturns::table, PurchaseReturns::returnDate,
        PurchaseMonthTotals::notes, PurchasePartyMonthTotals::notes };
    return kind;
}

const KeptDocuments &keptCreditNotes()
{
    static const KeptDocuments kind { SalesReturns::table, SalesReturns::returnDate,
        backend::columns::CreditNoteMonthTotals::table, backend::columns::CreditNotePartyMonthTotals::table };
    return kind;
}

QCoro::Task<DocumentSums> documentSums(KeptDocuments kind, Period period)
{
    // A period from 10 January to 5 March has February as its whole month, with 10 to 31 January
    // and 1 to 5 March as its edges.
    const MonthSplit split = splitByMonths(period);
    DocumentSums sums;
    // A period that covers no whole month skips this query and is summed from its edges alone.
    if (split.months) {
        // No grouping column is asked for, so the sums come back as one row and single() fits.
        auto readTask
            = monthTotalsQuery(kind.monthTotals, period.companyId, split, keptSums({}, documentFigures()))
                  .single();
        const backend::Record row = co_await readTask;
        sums.documents += countOf(row);
        sums.total += paiseOf(row, QStringLiteral("a"));
        sums.tax += paiseOf(row, QStringLiteral("t"));
        sums.discount += paiseOf(row, QStringLiteral("d"));
    }
    for (const DateBounds &edge : split.edges) {
        auto readTask
            = edgeQuery(kind.table, period.companyId, edge, rowSums({}, documentFigures()), kind.dateColumn)
                  .single();
        const backend::Record row = co_await readTask;
        // Adds to what the months gave: the edges lie outside the whole months, so no document is
        // counted twice.
        sums.documents += countOf(row);
        sums.total += moneyOf(row, QStringLiteral("a"));
        sums.tax += moneyOf(row, QStringLiteral("t"));
        sums.discount += moneyOf(row, QStringLiteral("d"));
    }
    co_return sums;
}

QCoro::Task<QHash<QString, Money>> partyTotals(KeptDocuments kind, Period period, QJsonArray partyIds)
{
    QHash<QString, Money> byParty;
    // With no parties asked for there is nothing to look up, so no query is sent.
    if (partyIds.isEmpty())
        co_return byParty;
    const MonthSplit split = splitByMonths(period);
    if (split.months) {
        auto readTask = monthTotalsQuery(
            kind.partyMonthTotals, period.companyId, split, keptSums({ kKeptParty }, partyFigures()))
                            .in(kKeptParty, partyIds)
                            .execute();
        const backend::Records rows = co_await readTask;
        // A party may have one row per source, so amounts are added, not set: 300 from the months
        // and 50 from an edge give 350. A party that no row names has no entry in the result.
        for (const backend::Record &row : rows)
            byParty[records::textField(row, kKeptParty)] += paiseOf(row, QStringLiteral("a"));
    }
    for (const DateBounds &edge : split.edges) {
        auto readTask = edgeQuery(
            kind.table, period.companyId, edge, rowSums({ kDocumentParty }, partyFigures()), kind.dateColumn)
                            .in(kDocumentParty, partyIds)
                            .execute();
        const backend::Records rows = co_await readTask;
        // The column differs from the one above but holds the same party id, so both sources meet
        // in one entry.
        for (const backend::Record &row : rows)
            byParty[records::textField(row, kDocumentParty)] += moneyOf(row, QStringLiteral("a"));
    }
    co_return byParty;
}

} // namespace sorvik::kept
