#include "core/kept_totals/line_shares.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "backend/select_list.h"
#include "core/documents/tax_shares.h"
#include "core/kept_totals/kept_values.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>

#include <exception>
#include <vector>

namespace sorvik::kept {

using backend::columns::LineShareMonthTotals;
using backend::columns::SaleBillItems;
using backend::columns::SaleBills;
using backend::columns::SalesReturnItems;
using backend::columns::SalesReturns;

namespace {

const QString kSummed = QStringLiteral("summed");

// Adds a document's kept line shares (tax_shares.h) to their groups;
// `sign` -1 takes them off.
void addShares(ChargedByItem &groups, const ChargedKey &key, Money taxable, Money tax, int sign)
{
    ChargedShares &charged = groups[key];
    charged.taxable += sign < 0 ? -taxable : taxable;
    charged.tax += sign < 0 ? -tax : tax;
}

// Where one kind of document and its lines are read, and the totals kept
// of its lines' shares.
struct SharedLines
{
    QString table;
    QString dateColumn; // the document's date, which its lines carry too
    QString lineTable;
    QString parentColumn;
    QString lineAmount;
    QString lineTotals; // per month
    QString allTimeTotals;
    int sign;
};

const SharedLines &invoiceLines()
{
    static const SharedLines source { SaleBills::table, SaleBills::billDate, SaleBillItems::table,
        SaleBillItems::saleBillId, SaleBillItems::totalPrice, LineShareMonthTotals::invoiceLines,
        LineShareMonthTotals::allInvoiceLines, 1 };
    return source;
}

const SharedLines &creditNoteLines()
{
    static const SharedLines source { SalesReturns::table, SalesReturns::returnDate, SalesReturnItems::table,
        SalesReturnItems::returnId, SalesReturnItems::totalAmount, LineShareMonthTotals::creditNoteLines,
        LineShareMonthTotals::allCreditNoteLines, -1 };
    return source;
}

LinesOf linesOf(const SharedLines &source)
{
    return { source.table, source.dateColumn, source.lineTable, source.parentColumn };
}

// Documents shared out a batch at a time.
constexpr qsizetype kDocumentsPerRead = 2000;

// Documents whose lines keep no shares (saved before lines kept them),
// shared out from their totals and lines as they were made.
QCoro::Task<void> shareOutDocuments(SharedLines source, QStringList ids, ChargedByItem &groups)
{
    for (qsizetype from = 0; from < ids.size(); from += kDocumentsPerRead) {
        const QJsonArray batch = QJsonArray::fromStringList(ids.mid(from, kDocumentsPerRead));
        auto documentsTask = backend::backend()
                                 .from(source.table)
                                 .select(backend::selectList({ SaleBills::id, SaleBills::totalAmount,
                                     SaleBills::taxAmount, SaleBills::taxPercentage }))
                                 .in(QStringLiteral("id"), batch)
                                 .execute();
        const backend::Records read = co_await documentsTask;
        // The ids are the company's documents: their lines are found by
        // the parent index alone.
        auto linesTask = backend::backend()
                             .from(source.lineTable)
                             .select(backend::selectList({ source.parentColumn, SaleBillItems::itemId,
                                 SaleBillItems::taxRate, backend::summed(source.lineAmount, kSummed) }))
                             .in(source.parentColumn, batch)
                             .execute();
        const backend::Records lineSums = co_await linesTask;
        QHash<QString, QList<documents::ShareLine>> linesOf;
        for (const backend::Record &sum : lineSums) {
            const QString itemId = records::textField(sum, SaleBillItems::itemId);
            linesOf[records::textField(sum, source.parentColumn)].append(
                { itemId, records::optionalDecimalField(sum, SaleBillItems::taxRate).value_or(Decimal()),
                    moneyOf(sum, kSummed) });
        }
        for (const backend::Record &document : read) {
            const auto lines = linesOf.constFind(records::textField(document, QStringLiteral("id")));
            if (lines == linesOf.constEnd())
                continue;
            const Money tax = moneyOf(document, SaleBills::taxAmount);
            const Decimal billRate
                = records::optionalDecimalField(document, SaleBills::taxPercentage).value_or(Decimal());
            const QList<documents::TaxShare> shares
                = documents::taxShares(moneyOf(document, SaleBills::totalAmount), tax, billRate, *lines);
            for (qsizetype i = 0; i < lines->size(); ++i)
                addShares(groups, { lines->at(i).itemId, lines->at(i).rate + billRate }, shares.at(i).taxable,
                    shares.at(i).tax, source.sign);
        }
    }
}

// Adds sums of kept shares by item and rate charged ("t" the taxable
// share, "x" the tax share) to their groups.
void addShareSums(const backend::Records &sums, bool inPaise, int sign, ChargedByItem &groups)
{
    using backend::columns::LineTaxShares;
    const auto amount = [inPaise](const backend::Record &sum, const QString &column) {
        return inPaise ? paiseOf(sum, column) : moneyOf(sum, column);
    };
    for (const backend::Record &sum : sums)
        addShares(groups,
            { records::textField(sum, SaleBillItems::itemId),
                records::optionalDecimalField(sum, LineTaxShares::chargedRate).value_or(Decimal()) },
            amount(sum, QStringLiteral("t")), amount(sum, QStringLiteral("x")), sign);
}

// The documents of one kind whose lines keep no shares, among the lines
// `lines` selects, shared out.
QCoro::Task<void> shareOutUnshared(SharedLines source, backend::Query lines, ChargedByItem &groups)
{
    using backend::columns::LineTaxShares;
    auto unsharedTask = lines.is(LineTaxShares::taxableShare, QJsonValue::Null).execute();
    const backend::Records unsharedRows = co_await unsharedTask;
    QStringList ids;
    for (const backend::Record &row : unsharedRows)
        ids.append(records::textField(row, source.parentColumn));
    auto documentsTask = shareOutDocuments(source, ids, groups);
    co_await documentsTask;
}

// What the sums are grouped by: the item and the rate charged, or nothing
// (one group, for a total: the documents' shares add up to what they
// charged whichever way they are grouped).
QStringList shareGroups(bool byItem)
{
    return byItem ? QStringList { SaleBillItems::itemId, backend::columns::LineTaxShares::chargedRate }
                  : QStringList();
}

// The lines of one kind inside an edge of the period, added up from their
// kept shares (by item and rate charged, or as one), and the documents
// whose lines keep none shared out.
QCoro::Task<void> addUpEdge(
    QString companyId, SharedLines source, DateBounds edge, bool byItem, ChargedByItem &groups)
{
    using backend::columns::LineTaxShares;
    auto sumsTask = edgeLinesQuery(linesOf(source), companyId, edge,
        backend::selectList(shareGroups(byItem)
            + QStringList { backend::summed(LineTaxShares::taxableShare, QStringLiteral("t")),
                backend::summed(LineTaxShares::taxShare, QStringLiteral("x")),
                backend::rowCount(QStringLiteral("n")),
                backend::aggregate(
                    QStringLiteral("count"), LineTaxShares::taxableShare, QStringLiteral("k")) }))
                        .execute();
    backend::Records sums = co_await sumsTask;
    bool unshared = false;
    for (const backend::Record &sum : std::as_const(sums))
        unshared = unshared
            || records::numberField(sum, QStringLiteral("n"))
                != records::numberField(sum, QStringLiteral("k"));
    sums.removeIf(
        [](const backend::Record &sum) { return records::numberField(sum, QStringLiteral("k")) == 0; });
    addShareSums(sums, false, source.sign, groups);
    if (!unshared)
        co_return;
    auto unsharedTask = shareOutUnshared(source,
        edgeLinesQuery(
            linesOf(source), companyId, edge, QStringLiteral("%1, count()").arg(source.parentColumn)),
        groups);
    co_await unsharedTask;
}

// The lines of one kind in the split's whole months, from the totals kept
// of their shares (by item and rate charged, or as one); the months that
// still hold lines without shares share out those lines' documents.
QCoro::Task<void> addUpMonths(
    QString companyId, SharedLines source, MonthSplit split, bool byItem, ChargedByItem &groups)
{
    const QString shareSums = backend::selectList(shareGroups(byItem)
        + QStringList { backend::summed(LineShareMonthTotals::taxablePaise, QStringLiteral("t")),
            backend::summed(LineShareMonthTotals::taxPaise, QStringLiteral("x")) });
    const MonthSplit everything { true, {}, {}, {} };
    const bool allTime = split.firstMonth.isEmpty() && split.lastMonth.isEmpty();
    auto choiceTask = fewerRowsFromAllTime(source.lineTotals, companyId, split);
    const bool lessOutside = co_await choiceTask;
    auto sumsTask = monthTotalsQuery(allTime || lessOutside ? source.allTimeTotals : source.lineTotals,
        companyId, lessOutside ? everything : split, shareSums)
                        .execute();
    // Most files hold no line without shares: one row says so, read beside
    // the sums (a read left behind by a failure ends by itself).
    auto countTask = monthTotalsQuery(source.allTimeTotals, companyId, everything,
        QStringLiteral("u:%1.sum()").arg(LineShareMonthTotals::unsharedLines))
                         .single();
    addShareSums(co_await sumsTask, true, source.sign, groups);
    if (lessOutside) {
        for (backend::Query &query : outsideMonthsQueries(source.lineTotals, companyId, split, shareSums)) {
            auto outsideTask = query.execute();
            addShareSums(co_await outsideTask, true, -source.sign, groups);
        }
    }
    if (records::numberField(co_await countTask, QStringLiteral("u")) == 0)
        co_return;
    auto monthsTask = monthTotalsQuery(
        source.lineTotals, companyId, split, LineShareMonthTotals::month + QStringLiteral(", count()"))
                          .gt(LineShareMonthTotals::unsharedLines, 0)
                          .execute();
    const backend::Records unsharedMonths = co_await monthsTask;
    const QString parents = QStringLiteral("%1, count()").arg(source.parentColumn);
    for (const backend::Record &row : unsharedMonths) {
        const QString month = records::textField(row, LineShareMonthTotals::month);
        const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
        backend::Query lines = first.isValid()
            ? edgeLinesQuery(linesOf(source), companyId,
                { rangeStartIso(first), rangeStartIso(first.addMonths(1)), QString() }, parents)
            : linesQuery(linesOf(source),
                edgeQuery(source.table, companyId, {}, SaleBills::id, source.dateColumn)
                    .is(source.dateColumn, QJsonValue::Null),
                parents);
        auto unsharedTask = shareOutUnshared(source, std::move(lines), groups);
        co_await unsharedTask;
    }
}

// The period's invoices less its credit notes, by item and the rate charged
// (or, without `byItem`, the kept shares as one group under no item).
QCoro::Task<ChargedByItem> sharesOf(Period period, bool byItem)
{
    ChargedByItem groups;
    const MonthSplit split = splitByMonths(period);
    // Every part is asked at once, so the whole months' totals and the
    // edges' lines are read side by side; each answer of thousands of rows
    // is still added up in its own turn of the event loop, never several in
    // one. Every part is awaited, a failed one too, before the groups go.
    std::vector<QCoro::Task<void>> parts;
    for (const SharedLines *source : { &invoiceLines(), &creditNoteLines() }) {
        if (split.months)
            parts.push_back(addUpMonths(period.companyId, *source, split, byItem, groups));
        for (const DateBounds &edge : split.edges)
            parts.push_back(addUpEdge(period.companyId, *source, edge, byItem, groups));
    }
    std::exception_ptr failure;
    for (QCoro::Task<void> &part : parts) {
        try {
            co_await part;
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return groups;
}

} // namespace

QCoro::Task<ChargedByItem> chargedByItem(Period period)
{
    return sharesOf(std::move(period), true);
}

QCoro::Task<ChargedShares> chargedInAll(Period period)
{
    auto groupsTask = sharesOf(std::move(period), false);
    const ChargedByItem groups = co_await groupsTask;
    ChargedShares all;
    for (const auto &[key, group] : groups) {
        all.taxable += group.taxable;
        all.tax += group.tax;
    }
    co_return all;
}

} // namespace sorvik::kept
