#include "features/reports/party_reports.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/documents/tax_shares.h"
#include "core/kept_totals/document_sums.h"
#include "core/kept_totals/party_profit_totals.h"
#include "core/kept_totals/sale_totals.h"
#include "core/records/record_fields.h"
#include "features/reports/gst_reports.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"

#include <QJsonArray>

#include <algorithm>
#include <memory>

namespace sorvik::reports {

using backend::columns::Items;
using backend::columns::Parties;
using backend::columns::SaleBillItems;
using backend::columns::SaleBills;
using backend::columns::SalesReturnItems;
using backend::columns::SalesReturns;

namespace {

const QString kPartyId = SaleBills::partyId;

QString idOf(const backend::Record &row, const QString &column = QStringLiteral("id"))
{
    return records::textField(row, column);
}

// Each of these parties' purchase bills in the period less its debit
// notes, by party id: whole months from the kept totals.
QCoro::Task<QHash<QString, Money>> partyPurchases(ReportPeriod period, QJsonArray partyIds)
{
    auto billsTask = kept::partyTotals(kept::keptPurchaseBills(), period, partyIds);
    QHash<QString, Money> net = co_await billsTask;
    auto notesTask = kept::partyTotals(kept::keptDebitNotes(), period, partyIds);
    const QHash<QString, Money> notes = co_await notesTask;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        net[it.key()] -= it.value();
    co_return net;
}

// One page of parties, A to Z: the rows of those with sales or purchases.
QCoro::Task<ReportRows> partyAggregateRows(ReportPeriod period, backend::Records parties)
{
    QJsonArray ids;
    QStringList partyIds;
    for (const backend::Record &party : parties) {
        ids.append(idOf(party));
        partyIds.append(idOf(party));
    }
    auto salesTask = kept::partySalesNet(period, partyIds);
    const QHash<QString, Money> sales = co_await salesTask;
    auto purchasesTask = partyPurchases(period, ids);
    const QHash<QString, Money> purchases = co_await purchasesTask;
    ReportRows rows;
    for (const backend::Record &party : parties) {
        const Money sold = sales.value(idOf(party));
        const Money bought = purchases.value(idOf(party));
        // Returns may leave a party's figure below 0; nothing at all has no row.
        if (sold.isZero() && bought.isZero())
            continue;
        rows.append({ { records::textField(party, Parties::partyName),
            records::textField(party, Parties::partyType), sold, bought } });
    }
    co_return rows;
}

// The period's sales less credit notes and purchases less debit notes, of
// every bill, from the kept totals.
struct Volume
{
    Money sales;
    Money purchases;
};

QCoro::Task<Volume> periodVolume(ReportPeriod period)
{
    auto salesTask = kept::saleBillSums(period);
    const Money sales = (co_await salesTask).total;
    auto purchasesTask = kept::documentSums(kept::keptPurchaseBills(), period);
    const Money purchases = (co_await purchasesTask).total;
    auto creditTask = kept::periodProfitFigures(kept::creditNoteProfits(), period);
    const Money credited = (co_await creditTask).amount;
    auto debitTask = returnSums(debitNotes(), period);
    const Money debited = (co_await debitTask).total;
    co_return Volume { sales - credited, purchases - debited };
}

QCoro::Task<ReportValue> billVolume(ReportPeriod period)
{
    auto volumeTask = periodVolume(period);
    const Volume volume = co_await volumeTask;
    co_return volume.sales + volume.purchases;
}

// The parties' rows, then, once they ran out, what the volume holds beyond
// them: the bills without a party, under the names those bills print, so
// the rows add up to the volume. Nothing at all has no row.
struct PartyRowsState
{
    RowReader parties;
    Volume listed; // the parties' rows so far
    bool partiesDone = false;
    bool walkInsRead = false;
    ReportRows walkIns;
};

QCoro::Task<ReportRows> walkInRows(ReportPeriod period, Volume listed)
{
    auto volumeTask = periodVolume(period);
    const Volume volume = co_await volumeTask;
    const Money sold = volume.sales - listed.sales;
    const Money bought = volume.purchases - listed.purchases;
    ReportRows rows;
    if (!sold.isZero())
        rows.append({ { QStringLiteral("Walk-in Customer"), QStringLiteral("Customer"), sold, Money() } });
    if (!bought.isZero())
        rows.append({ { QStringLiteral("Walk-in Supplier"), QStringLiteral("Supplier"), Money(), bought } });
    co_return rows;
}

QCoro::Task<ReportRows> nextPartyRows(std::shared_ptr<PartyRowsState> state, ReportPeriod period, int count)
{
    ReportRows rows;
    if (!state->partiesDone) {
        auto readTask = state->parties(count);
        rows = co_await readTask;
        state->partiesDone = rows.size() < count;
        for (const ReportRow &row : std::as_const(rows)) {
            state->listed.sales += std::get<Money>(row.cells.at(2));
            state->listed.purchases += std::get<Money>(row.cells.at(3));
        }
    }
    if (state->partiesDone && !state->walkInsRead) {
        auto walkInTask = walkInRows(period, state->listed);
        state->walkIns = co_await walkInTask;
        state->walkInsRead = true;
    }
    while (rows.size() < count && !state->walkIns.isEmpty())
        rows.append(state->walkIns.takeFirst());
    co_return rows;
}

backend::Query companyParties(const QString &companyId, const QString &columns)
{
    backend::Query parties = backend::backend().from(Parties::table);
    parties.select(columns).eq(Parties::companyId, companyId);
    return parties;
}

ReportRow partyBalanceRow(const backend::Record &party)
{
    const QString phone = records::textField(party, Parties::phoneNumber);
    return { { records::textField(party, Parties::partyName), records::textField(party, Parties::partyType),
        phone.isEmpty() ? QString() : phone, moneyOf(party, Parties::balance) } };
}

QCoro::Task<ReportValue> balancesTotal(ReportPeriod period)
{
    auto sumTask = sumOf(companyParties(period.companyId, Parties::balance), Parties::balance);
    const Money total = co_await sumTask;
    co_return total;
}

// Where one kind of sales document and its lines are read: invoices, or
// credit notes, whose lines are listed as negative rows.
struct LineSource
{
    QString table;
    QString dateColumn;
    QString lineTable;
    QString parentColumn;
    QString lineAmount;
    bool takesBack;
};

const LineSource &invoiceLines()
{
    static const LineSource source { kSaleBills, SaleBills::billDate, SaleBillItems::table,
        SaleBillItems::saleBillId, SaleBillItems::totalPrice, false };
    return source;
}

const LineSource &creditNoteLines()
{
    static const LineSource source { SalesReturns::table, SalesReturns::returnDate, SalesReturnItems::table,
        SalesReturnItems::returnId, SalesReturnItems::totalAmount, true };
    return source;
}

// Each line's share of what its document charged: its taxable share and tax
// share as kept at the save, or, for a document whose lines keep none, its
// totals shared out over its lines as they were made. The shares of a
// document add up to its total, discount and tax included.
QList<Money> chargedShares(
    const backend::Record &document, const backend::Records &lines, const QString &amount)
{
    using backend::columns::LineTaxShares;
    QList<Money> charged;
    const bool kept = std::all_of(lines.cbegin(), lines.cend(), [](const backend::Record &line) {
        return line.value(LineTaxShares::taxableShare).isDouble()
            && line.value(LineTaxShares::taxShare).isDouble();
    });
    if (kept) {
        for (const backend::Record &line : lines)
            charged.append(
                moneyOf(line, LineTaxShares::taxableShare) + moneyOf(line, LineTaxShares::taxShare));
        return charged;
    }
    QList<documents::ShareLine> shared;
    for (const backend::Record &line : lines)
        shared.append({ records::textField(line, SaleBillItems::itemId),
            records::optionalDecimalField(line, SaleBillItems::taxRate).value_or(Decimal()),
            moneyOf(line, amount) });
    const QList<documents::TaxShare> shares
        = documents::taxShares(moneyOf(document, kTotalAmount), moneyOf(document, SaleBills::taxAmount),
            records::optionalDecimalField(document, SaleBills::taxPercentage).value_or(Decimal()), shared);
    for (const documents::TaxShare &share : shares)
        charged.append(share.taxable + share.tax);
    return charged;
}

// The lines of one page of the period's documents, document by document as
// the page gives them, each document's lines as they were entered.
QCoro::Task<ReportRows> documentLineRows(
    ReportPeriod period, bool itemFirst, LineSource source, backend::Records documents)
{
    QStringList ids;
    QStringList partyIds;
    for (const backend::Record &document : documents) {
        ids.append(idOf(document));
        partyIds.append(idOf(document, kPartyId));
    }
    auto namesTask = partyNames(period.companyId, partyIds);
    const QHash<QString, QString> names = co_await namesTask;
    QHash<QString, backend::Records> linesOf;
    if (!ids.isEmpty()) {
        using backend::columns::LineTaxShares;
        // Credit-note lines name their columns as invoice lines do.
        const QString columns = backend::selectList({ source.parentColumn, SaleBillItems::quantity,
            SaleBillItems::taxRate, source.lineAmount, LineTaxShares::taxableShare, LineTaxShares::taxShare,
            backend::embedded(Items::table, { Items::name }) });
        auto linesTask = backend::backend()
                             .from(source.lineTable)
                             .select(columns)
                             .in(source.parentColumn, QJsonArray::fromStringList(ids))
                             .execute();
        const backend::Records lines = co_await linesTask;
        for (const backend::Record &line : lines)
            linesOf[idOf(line, source.parentColumn)].append(line);
    }
    ReportRows rows;
    for (qsizetype d = 0; d < documents.size(); ++d) {
        const backend::Records lines = linesOf.value(ids.at(d));
        const QList<Money> charged = chargedShares(documents.at(d), lines, source.lineAmount);
        const QString party = partyNameOr(names, partyIds.at(d));
        const QString sortKey = sortKeyOf(records::textField(documents.at(d), source.dateColumn));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString item = records::embeddedText(lines.at(i), Items::table, Items::name);
            Decimal quantity
                = records::optionalDecimalField(lines.at(i), SaleBillItems::quantity).value_or(Decimal());
            Money amount = charged.at(i);
            if (source.takesBack) {
                quantity = -quantity;
                amount = -amount;
            }
            if (itemFirst)
                rows.append({ { item, party, quantity, amount }, sortKey });
            else
                rows.append({ { party, item, quantity, amount }, sortKey });
        }
    }
    co_return rows;
}

// A document has a few lines: a window of rows reads about a third as many.
constexpr int kLinesPerDocument = 3;

QCoro::Task<SourceWindow> documentLineWindow(
    PageRead documents, ReportPeriod period, bool itemFirst, LineSource source, int count)
{
    const int asked = std::max(1, count / kLinesPerDocument);
    auto documentsTask = documents(asked);
    backend::Records page = co_await documentsTask;
    SourceWindow window;
    window.exhausted = page.size() < asked;
    auto rowsTask = documentLineRows(period, itemFirst, source, std::move(page));
    window.rows = co_await rowsTask;
    co_return window;
}

// Document by document, newest first.
RowReader documentLines(const ReportPeriod &period, bool itemFirst, const LineSource &source)
{
    const PageRead documents
        = orderedPages(periodQuery(source.table, period,
                           backend::selectList({ SaleBills::id, source.dateColumn, kPartyId, kTotalAmount,
                               SaleBills::taxAmount, SaleBills::taxPercentage }),
                           source.dateColumn),
            { source.dateColumn, false });
    return windowedRows([documents, period, itemFirst, source](int, int count) {
        return documentLineWindow(documents, period, itemFirst, source, count);
    });
}

// Every line of the period's invoices, and of its credit notes taken back,
// each at its share of what its document charged, so the rows add up to the
// Sale Report's total: discounts and returns taken off, tax included.
ReportDefinition saleLines(bool itemFirst)
{
    ReportDefinition report;
    const ReportColumn party { QStringLiteral("Party Name"), ValueFormat::Text };
    const ReportColumn item { QStringLiteral("Item"), ValueFormat::Text };
    report.title
        = itemFirst ? QStringLiteral("Item Report by Party") : QStringLiteral("Party Report by Items");
    report.columns = { itemFirst ? item : party, itemFirst ? party : item,
        { QStringLiteral("Qty Sold"), ValueFormat::Quantity },
        { QStringLiteral("Amount"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("TOTAL SALES");
    report.total = [](ReportPeriod period) -> QCoro::Task<ReportValue> {
        auto totalTask = chargedSalesTotal(period);
        co_return co_await totalTask;
    };
    report.rows = [itemFirst](ReportPeriod period) {
        return newestFirst({ documentLines(period, itemFirst, invoiceLines()),
            documentLines(period, itemFirst, creditNoteLines()) });
    };
    return report;
}

} // namespace

ReportDefinition partyAggregates(const QString &title, const QString &totalLabel)
{
    ReportDefinition report;
    report.title = title;
    report.columns = { { QStringLiteral("Party Name"), ValueFormat::Text },
        { QStringLiteral("Type"), ValueFormat::Text }, { QStringLiteral("Total Sales"), ValueFormat::Money },
        { QStringLiteral("Total Purchases"), ValueFormat::Money } };
    report.totalLabel = totalLabel;
    report.total = billVolume;
    report.rows = [](ReportPeriod period) -> RowReader {
        auto state = std::make_shared<PartyRowsState>();
        state->parties
            = orderedRows(companyParties(period.companyId,
                              backend::selectList({ Parties::id, Parties::partyName, Parties::partyType })),
                { Parties::partyName, true }, PageRows([period](backend::Records parties) {
                    return partyAggregateRows(period, std::move(parties));
                }));
        return [state, period](int count) { return nextPartyRows(state, period, count); };
    };
    return report;
}

ReportDefinition allPartiesReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("All Parties Report");
    report.columns = { { QStringLiteral("Party Name"), ValueFormat::Text },
        { QStringLiteral("Type"), ValueFormat::Text }, { QStringLiteral("Phone"), ValueFormat::Text },
        { QStringLiteral("Balance"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("NET RECEIVABLES");
    report.total = balancesTotal;
    report.rows = [](ReportPeriod period) {
        // Z to A, parties without a name last.
        return orderedRows(companyParties(period.companyId,
                               backend::selectList({ Parties::id, Parties::partyName, Parties::partyType,
                                   Parties::phoneNumber, Parties::balance })),
            { Parties::partyName, false }, partyBalanceRow);
    };
    return report;
}

ReportDefinition partyReportByItems()
{
    return saleLines(false);
}

ReportDefinition itemReportByParty()
{
    return saleLines(true);
}

} // namespace sorvik::reports
