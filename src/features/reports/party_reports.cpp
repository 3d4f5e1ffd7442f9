#include "features/reports/party_reports.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/sales_columns.h"
#include "core/records/record_fields.h"
#include "features/reports/kept_document_sums.h"
#include "features/reports/party_profit_totals.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"
#include "features/reports/sale_totals.h"

#include <QJsonArray>

#include <algorithm>
#include <memory>

namespace sorvik::reports {

using backend::columns::Items;
using backend::columns::Parties;
using backend::columns::SaleBillItems;
using backend::columns::SaleBills;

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
    auto billsTask = partyTotals(keptPurchaseBills(), period, partyIds);
    QHash<QString, Money> net = co_await billsTask;
    auto notesTask = partyTotals(keptDebitNotes(), period, partyIds);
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
    auto salesTask = partySalesNet(period, partyIds);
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
    auto salesTask = saleBillSums(period);
    const Money sales = (co_await salesTask).total;
    auto purchasesTask = documentSums(keptPurchaseBills(), period);
    const Money purchases = (co_await purchasesTask).total;
    auto creditTask = periodProfitFigures(creditNoteProfits(), period);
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

// The sale lines of one page of the period's bills, bill by bill as the
// page gives them, each bill's lines as they were entered.
QCoro::Task<ReportRows> saleLineRows(ReportPeriod period, bool itemFirst, backend::Records bills)
{
    QStringList billIds;
    QStringList partyIds;
    for (const backend::Record &bill : bills) {
        billIds.append(idOf(bill));
        partyIds.append(idOf(bill, kPartyId));
    }
    auto namesTask = partyNames(period.companyId, partyIds);
    const QHash<QString, QString> names = co_await namesTask;
    QHash<QString, ReportRows> byBill;
    if (!billIds.isEmpty()) {
        auto linesTask = backend::backend()
                             .from(SaleBillItems::table)
                             .select(QStringLiteral("sale_bill_id, quantity, total_price, items(name)"))
                             .in(SaleBillItems::saleBillId, QJsonArray::fromStringList(billIds))
                             .execute();
        const backend::Records lines = co_await linesTask;
        for (const backend::Record &line : lines) {
            const QString billId = idOf(line, SaleBillItems::saleBillId);
            const QString party = partyNameOr(names, partyIds.at(billIds.indexOf(billId)));
            const QString item = records::embeddedText(line, Items::table, Items::name);
            const ReportValue quantity
                = records::optionalDecimalField(line, SaleBillItems::quantity).value_or(Decimal());
            const Money amount = moneyOf(line, SaleBillItems::totalPrice);
            if (itemFirst)
                byBill[billId].append({ { item, party, quantity, amount } });
            else
                byBill[billId].append({ { party, item, quantity, amount } });
        }
    }
    ReportRows rows;
    for (const QString &billId : std::as_const(billIds))
        rows += byBill.value(billId);
    co_return rows;
}

// A bill has a few lines: a window of rows reads about a third as many bills.
constexpr int kLinesPerBill = 3;

QCoro::Task<SourceWindow> saleLineWindow(PageRead bills, ReportPeriod period, bool itemFirst, int count)
{
    const int asked = std::max(1, count / kLinesPerBill);
    auto billsTask = bills(asked);
    backend::Records page = co_await billsTask;
    SourceWindow window;
    window.exhausted = page.size() < asked;
    auto rowsTask = saleLineRows(period, itemFirst, std::move(page));
    window.rows = co_await rowsTask;
    co_return window;
}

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
        auto totalTask = saleLinesTotal(period);
        co_return co_await totalTask;
    };
    report.rows = [itemFirst](ReportPeriod period) {
        // Bill by bill, newest first.
        const PageRead bills
            = orderedPages(periodQuery(kSaleBills, period, QStringLiteral("id, bill_date, party_id")),
                { SaleBills::billDate, false });
        return windowedRows([bills, period, itemFirst](
                                int, int count) { return saleLineWindow(bills, period, itemFirst, count); });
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
            = orderedRows(companyParties(period.companyId, QStringLiteral("id, party_name, party_type")),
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
                               QStringLiteral("id, party_name, party_type, phone_number, balance")),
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
