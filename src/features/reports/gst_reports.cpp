#include "features/reports/gst_reports.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "backend/select_list.h"
#include "core/documents/tax_shares.h"
#include "core/kept_totals/document_sums.h"
#include "core/kept_totals/month_split.h"
#include "core/kept_totals/sale_totals.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"

#include <QDate>
#include <QJsonArray>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sorvik::reports {

using backend::columns::Items;
using backend::columns::LineShareMonthTotals;
using backend::columns::SaleBillItems;
using backend::columns::SaleBills;
using backend::columns::SalesReturnItems;
using backend::columns::SalesReturns;

namespace {

const QString kTax = SaleBills::taxAmount;
const QString kNetLabel = QStringLiteral("NET GST PAYABLE (Sales - Purchase)");
const QString kSummed = QStringLiteral("summed");

struct Sides
{
    bool sales = true;
    bool purchases = true;
};

Sides sidesOf(GstSides sides)
{
    return { sides != GstSides::Purchases, sides != GstSides::Sales };
}

ReportRow gstRow(const backend::Record &bill, const QString &type)
{
    const QString date = records::textField(bill, SaleBills::billDate);
    const Money total = moneyOf(bill, SaleBills::totalAmount);
    const Money tax = moneyOf(bill, kTax);
    return { { date, type, records::textField(bill, SaleBills::billNumber), embeddedPartyName(bill),
                 total - tax, tax, total },
        sortKeyOf(date) };
}

ReportRow saleRow(const backend::Record &bill)
{
    return gstRow(bill, QStringLiteral("Sale"));
}

ReportRow purchaseRow(const backend::Record &bill)
{
    return gstRow(bill, QStringLiteral("Purchase"));
}

// A note takes its taxable amount and its tax back: negative figures.
ReportRow gstNoteRow(const backend::Record &note, const QString &type)
{
    const QString date = returnDateOf(note);
    const Money total = moneyOf(note, SaleBills::totalAmount);
    const Money tax = moneyOf(note, kTax);
    return { { date, type, returnNumberOf(note), embeddedPartyName(note), tax - total, -tax, -total },
        sortKeyOf(date) };
}

ReportRow creditNoteRow(const backend::Record &note)
{
    return gstNoteRow(note, creditNotes().type);
}

ReportRow debitNoteRow(const backend::Record &note)
{
    return gstNoteRow(note, debitNotes().type);
}

RowReader notesOf(const ReturnSide &side, const ReportPeriod &period, RowMaker toRow)
{
    // Debit notes name their columns as credit notes do.
    return noteRows(returnsQuery(side, period,
                        backend::selectList({ SalesReturns::id, SalesReturns::returnNumber,
                            SalesReturns::returnDate, SalesReturns::totalAmount, SalesReturns::taxAmount,
                            SalesReturns::partyId, partyNameEmbed() })),
        toRow);
}

RowReader billsOf(const QString &table, const ReportPeriod &period, RowMaker toRow)
{
    // Purchase bills name their columns as sale bills do.
    const backend::Query bills = periodQuery(table, period,
        backend::selectList({ SaleBills::id, SaleBills::billNumber, SaleBills::billDate, kTotalAmount, kTax,
            SaleBills::partyId, partyNameEmbed() }));
    return newestFirstRows(bills, SaleBills::billDate, toRow);
}

QCoro::Task<ReportValue> netTax(Sides sides, ReportPeriod period)
{
    Money net;
    // Credit notes lower the output tax, debit notes the input tax.
    if (sides.sales) {
        auto salesTask = kept::saleBillSums(period); // whole months from the kept totals
        net += (co_await salesTask).tax;
        auto creditTask = returnSums(creditNotes(), period);
        net -= (co_await creditTask).tax;
    }
    if (sides.purchases) {
        auto purchasesTask = kept::documentSums(kept::keptPurchaseBills(), period);
        net -= (co_await purchasesTask).tax;
        auto debitTask = returnSums(debitNotes(), period);
        net += (co_await debitTask).tax;
    }
    co_return net;
}

// HSN summary: what one HSN and rate add up to. Every bill is shared over
// its lines as its own totals were made (its lines keep those shares), so
// each group's tax is the sum of the bills' shares and the groups add up to
// the bills to the paisa; credit notes are shared out the same way and
// taken off.
struct HsnGroup
{
    Money taxable;
    Money tax;
};
using HsnKey = std::pair<QString, Decimal>; // the HSN code, the rate charged (the line's plus its bill's)
using HsnGroups = std::map<HsnKey, HsnGroup>;
// The same figures by item first: the parts of a period add up by item
// and rate, and the items' codes are read once for all of them.
using ItemKey = std::pair<QString, Decimal>; // the item's id, the rate charged
using ItemGroups = std::map<ItemKey, HsnGroup>;

// Items per read of their HSN codes, so a filter never grows with the catalogue.
constexpr qsizetype kItemsPerRead = 500;

// The codes of the items `groups` names; an item gone counts under no code.
QCoro::Task<QHash<QString, QString>> readHsnCodes(QString companyId, const ItemGroups &groups)
{
    QStringList itemIds;
    for (const auto &[key, group] : groups) {
        if (!key.first.isEmpty() && (itemIds.isEmpty() || itemIds.constLast() != key.first))
            itemIds.append(key.first); // keys sort by item, so each item comes once
    }
    auto readTask = rowsWithIds(
        Items::table, companyId, backend::selectList({ Items::id, Items::hsnCode }), itemIds, kItemsPerRead);
    const backend::Records items = co_await readTask;
    QHash<QString, QString> codes;
    for (const backend::Record &item : items)
        codes.insert(records::textField(item, QStringLiteral("id")),
            records::textField(item, Items::hsnCode).trimmed());
    co_return codes;
}

// Adds a document's kept line shares (tax_shares.h) to their groups;
// `sign` -1 takes them off.
void addShares(ItemGroups &groups, const ItemKey &key, Money taxable, Money tax, int sign)
{
    HsnGroup &charged = groups[key];
    charged.taxable += sign < 0 ? -taxable : taxable;
    charged.tax += sign < 0 ? -tax : tax;
}

// Where one kind of document and its lines are read, and the totals kept
// of its lines' shares.
struct HsnSource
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

const HsnSource &hsnInvoices()
{
    static const HsnSource source { kSaleBills, SaleBills::billDate, SaleBillItems::table,
        SaleBillItems::saleBillId, SaleBillItems::totalPrice, LineShareMonthTotals::invoiceLines,
        LineShareMonthTotals::allInvoiceLines, 1 };
    return source;
}

const HsnSource &hsnCreditNotes()
{
    static const HsnSource source { creditNotes().table, SalesReturns::returnDate, SalesReturnItems::table,
        SalesReturnItems::returnId, SalesReturnItems::totalAmount, LineShareMonthTotals::creditNoteLines,
        LineShareMonthTotals::allCreditNoteLines, -1 };
    return source;
}

kept::LinesOf linesOf(const HsnSource &source)
{
    return { source.table, source.dateColumn, source.lineTable, source.parentColumn };
}

// Documents shared out a batch at a time.
constexpr qsizetype kHsnDocumentsPerRead = 2000;

// Documents whose lines keep no shares (saved before lines kept them),
// shared out from their totals and lines as they were made.
QCoro::Task<void> shareOutDocuments(HsnSource source, QStringList ids, ItemGroups &groups)
{
    for (qsizetype from = 0; from < ids.size(); from += kHsnDocumentsPerRead) {
        const QJsonArray batch = QJsonArray::fromStringList(ids.mid(from, kHsnDocumentsPerRead));
        auto documentsTask = backend::backend()
                                 .from(source.table)
                                 .select(backend::selectList(
                                     { SaleBills::id, kTotalAmount, kTax, SaleBills::taxPercentage }))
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
            const Money tax = moneyOf(document, kTax);
            const Decimal billRate
                = records::optionalDecimalField(document, SaleBills::taxPercentage).value_or(Decimal());
            const QList<documents::TaxShare> shares
                = documents::taxShares(moneyOf(document, kTotalAmount), tax, billRate, *lines);
            for (qsizetype i = 0; i < lines->size(); ++i)
                addShares(groups, { lines->at(i).itemId, lines->at(i).rate + billRate }, shares.at(i).taxable,
                    shares.at(i).tax, source.sign);
        }
    }
}

// Adds sums of kept shares by item and rate charged ("t" the taxable
// share, "x" the tax share) to their groups.
void addShareSums(const backend::Records &sums, bool inPaise, int sign, ItemGroups &groups)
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
QCoro::Task<void> shareOutUnshared(HsnSource source, backend::Query lines, ItemGroups &groups)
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
    QString companyId, HsnSource source, kept::DateBounds edge, bool byItem, ItemGroups &groups)
{
    using backend::columns::LineTaxShares;
    auto sumsTask = kept::edgeLinesQuery(linesOf(source), companyId, edge,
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
        kept::edgeLinesQuery(
            linesOf(source), companyId, edge, QStringLiteral("%1, count()").arg(source.parentColumn)),
        groups);
    co_await unsharedTask;
}

// The lines of one kind in the split's whole months, from the totals kept
// of their shares (by item and rate charged, or as one); the months that
// still hold lines without shares share out those lines' documents.
QCoro::Task<void> addUpMonths(
    QString companyId, HsnSource source, kept::MonthSplit split, bool byItem, ItemGroups &groups)
{
    const QString shareSums = backend::selectList(shareGroups(byItem)
        + QStringList { backend::summed(LineShareMonthTotals::taxablePaise, QStringLiteral("t")),
            backend::summed(LineShareMonthTotals::taxPaise, QStringLiteral("x")) });
    const kept::MonthSplit everything { true, {}, {}, {} };
    const bool allTime = split.firstMonth.isEmpty() && split.lastMonth.isEmpty();
    auto choiceTask = kept::fewerRowsFromAllTime(source.lineTotals, companyId, split);
    const bool lessOutside = co_await choiceTask;
    auto sumsTask = kept::monthTotalsQuery(allTime || lessOutside ? source.allTimeTotals : source.lineTotals,
        companyId, lessOutside ? everything : split, shareSums)
                        .execute();
    // Most files hold no line without shares: one row says so, read beside
    // the sums (a read left behind by a failure ends by itself).
    auto countTask = kept::monthTotalsQuery(source.allTimeTotals, companyId, everything,
        QStringLiteral("u:%1.sum()").arg(LineShareMonthTotals::unsharedLines))
                         .single();
    addShareSums(co_await sumsTask, true, source.sign, groups);
    if (lessOutside) {
        for (backend::Query &query :
            kept::outsideMonthsQueries(source.lineTotals, companyId, split, shareSums)) {
            auto outsideTask = query.execute();
            addShareSums(co_await outsideTask, true, -source.sign, groups);
        }
    }
    if (records::numberField(co_await countTask, QStringLiteral("u")) == 0)
        co_return;
    auto monthsTask = kept::monthTotalsQuery(
        source.lineTotals, companyId, split, LineShareMonthTotals::month + QStringLiteral(", count()"))
                          .gt(LineShareMonthTotals::unsharedLines, 0)
                          .execute();
    const backend::Records unsharedMonths = co_await monthsTask;
    const QString parents = QStringLiteral("%1, count()").arg(source.parentColumn);
    for (const backend::Record &row : unsharedMonths) {
        const QString month = records::textField(row, LineShareMonthTotals::month);
        const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
        backend::Query lines = first.isValid()
            ? kept::edgeLinesQuery(linesOf(source), companyId,
                { rangeStartIso(first), rangeStartIso(first.addMonths(1)), QString() }, parents)
            : kept::linesQuery(linesOf(source),
                kept::edgeQuery(source.table, companyId, {}, SaleBills::id, source.dateColumn)
                    .is(source.dateColumn, QJsonValue::Null),
                parents);
        auto unsharedTask = shareOutUnshared(source, std::move(lines), groups);
        co_await unsharedTask;
    }
}

// The period's invoices less its credit notes, by item and the rate charged
// (or as one group under no item).
QCoro::Task<ItemGroups> itemGroups(ReportPeriod period, bool byItem = true)
{
    ItemGroups groups;
    const kept::MonthSplit split = kept::splitByMonths(period);
    // Every part is asked at once, so the whole months' totals and the
    // edges' lines are read side by side; each answer of thousands of rows
    // is still added up in its own turn of the event loop, never several in
    // one. Every part is awaited, a failed one too, before the groups go.
    std::vector<QCoro::Task<void>> parts;
    for (const HsnSource *source : { &hsnInvoices(), &hsnCreditNotes() }) {
        if (split.months)
            parts.push_back(addUpMonths(period.companyId, *source, split, byItem, groups));
        for (const kept::DateBounds &edge : split.edges)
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

// The same by HSN and the rate charged.
QCoro::Task<HsnGroups> hsnGroups(ReportPeriod period)
{
    auto itemsTask = itemGroups(period);
    const ItemGroups byItem = co_await itemsTask;
    auto codesTask = readHsnCodes(period.companyId, byItem);
    const QHash<QString, QString> codes = co_await codesTask;
    HsnGroups groups;
    for (const auto &[key, group] : byItem)
        addShares(groups, { codes.value(key.first), key.second }, group.taxable, group.tax, 1);
    std::erase_if(
        groups, [](const auto &entry) { return entry.second.taxable.isZero() && entry.second.tax.isZero(); });
    co_return groups;
}

// One open of the summary reads the groups once: the reader made for a
// load takes the groups its total read, and keeps them for its later
// windows (an export reads every window).
struct HsnReader
{
    ReportPeriod period;
    std::optional<HsnGroups> groups;
};
struct HsnShare
{
    std::weak_ptr<HsnReader> waiting; // the newest reader that has not read yet
};

bool samePeriod(const ReportPeriod &a, const ReportPeriod &b)
{
    return a.companyId == b.companyId && a.startIso == b.startIso && a.endIso == b.endIso;
}

QCoro::Task<ReportValue> hsnTax(std::shared_ptr<HsnShare> share, ReportPeriod period)
{
    auto groupsTask = hsnGroups(period);
    HsnGroups groups = co_await groupsTask;
    Money tax;
    for (const auto &[key, group] : groups)
        tax += group.tax;
    if (const auto reader = share->waiting.lock();
        reader && !reader->groups && samePeriod(reader->period, period))
        reader->groups = std::move(groups);
    share->waiting.reset();
    co_return tax;
}

QCoro::Task<SourceWindow> hsnWindow(std::shared_ptr<HsnReader> reader, int offset, int count)
{
    if (!reader->groups) {
        auto groupsTask = hsnGroups(reader->period);
        reader->groups = co_await groupsTask;
    }
    const HsnGroups &groups = *reader->groups;
    SourceWindow window;
    int index = 0;
    for (const auto &[key, group] : groups) {
        if (index++ < offset)
            continue;
        if (window.rows.size() == count)
            break;
        window.rows.append({ { key.first, key.second.toText() + QStringLiteral("%"), group.taxable, group.tax,
            group.taxable + group.tax } });
    }
    window.exhausted = offset + count >= int(groups.size());
    co_return window;
}

} // namespace

QCoro::Task<Money> chargedSalesTotal(ReportPeriod period)
{
    auto groupsTask = itemGroups(period, false);
    const ItemGroups groups = co_await groupsTask;
    Money total;
    for (const auto &[key, group] : groups)
        total += group.taxable + group.tax;
    co_return total;
}

ReportDefinition gstBillReport(const QString &title, GstSides covered)
{
    const Sides sides = sidesOf(covered);
    ReportDefinition report;
    report.title = title;
    report.columns = { { QStringLiteral("Date"), ValueFormat::Date },
        { QStringLiteral("Type"), ValueFormat::Text }, { QStringLiteral("Bill No"), ValueFormat::Text },
        { QStringLiteral("Party Name"), ValueFormat::Text },
        { QStringLiteral("Taxable Amt"), ValueFormat::Money },
        { QStringLiteral("Tax Amt"), ValueFormat::Money },
        { QStringLiteral("Total Amt"), ValueFormat::Money } };
    report.totalLabel = kNetLabel;
    report.total = [sides](ReportPeriod period) { return netTax(sides, period); };
    report.rows = [sides](ReportPeriod period) {
        QList<RowReader> readers;
        if (sides.sales) {
            readers.append(billsOf(kSaleBills, period, saleRow));
            readers.append(notesOf(creditNotes(), period, creditNoteRow));
        }
        if (sides.purchases) {
            readers.append(billsOf(kPurchaseBills, period, purchaseRow));
            readers.append(notesOf(debitNotes(), period, debitNoteRow));
        }
        return newestFirst(readers);
    };
    return report;
}

ReportDefinition saleSummaryByHsn()
{
    ReportDefinition report;
    report.title = QStringLiteral("Sale Summary by HSN");
    report.columns = { { QStringLiteral("HSN"), ValueFormat::Text },
        { QStringLiteral("GST Rate"), ValueFormat::Text },
        { QStringLiteral("Taxable Value"), ValueFormat::Money },
        { QStringLiteral("Tax"), ValueFormat::Money }, { QStringLiteral("Total"), ValueFormat::Money } };
    report.totalLabel = kNetLabel;
    const auto share = std::make_shared<HsnShare>();
    report.total = [share](ReportPeriod period) { return hsnTax(share, period); };
    report.rows = [share](ReportPeriod period) {
        auto reader = std::make_shared<HsnReader>(HsnReader { std::move(period), std::nullopt });
        share->waiting = reader;
        return windowedRows([reader](int offset, int count) { return hsnWindow(reader, offset, count); });
    };
    return report;
}

} // namespace sorvik::reports
