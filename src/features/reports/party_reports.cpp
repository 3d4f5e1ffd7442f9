#include "features/reports/party_reports.h"

#include "backend/backend_client.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"

#include <QJsonArray>

namespace sorvik::reports {

namespace {

const QString kPartyId = QStringLiteral("party_id");

QString idOf(const backend::Record &row, const QString &column = QStringLiteral("id"))
{
    return records::textField(row, column);
}

// Each of these parties' rows of `query` summed, by party id: one grouped
// sum for the window's parties.
QCoro::Task<QHash<QString, Money>> partySums(backend::Query sums, QJsonArray partyIds)
{
    sums.in(kPartyId, partyIds);
    auto readTask = sums.execute();
    const backend::Records rows = co_await readTask;
    QHash<QString, Money> byParty;
    for (const backend::Record &row : rows)
        byParty.insert(idOf(row, kPartyId), moneyOf(row, QStringLiteral("sum")));
    co_return byParty;
}

const QString kPartySum = QStringLiteral("party_id, sum:total_amount.sum()");

// Each of these parties' bill totals of `table` in the period less its
// side's notes, by party id.
QCoro::Task<QHash<QString, Money>> partyNet(
    QString table, ReturnSide side, ReportPeriod period, QJsonArray partyIds)
{
    auto billsTask = partySums(periodQuery(table, period, kPartySum), partyIds);
    QHash<QString, Money> net = co_await billsTask;
    auto notesTask = partySums(returnsQuery(side, period, kPartySum), partyIds);
    const QHash<QString, Money> notes = co_await notesTask;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        net[it.key()] -= it.value();
    co_return net;
}

QCoro::Task<SourceWindow> partyAggregateWindow(ReportPeriod period, int offset, int count)
{
    auto partiesTask = backend::backend()
                           .from(QStringLiteral("parties"))
                           .select(QStringLiteral("id, party_name, party_type"))
                           .eq(QStringLiteral("company_id"), period.companyId)
                           .order(QStringLiteral("party_name"))
                           .order(QStringLiteral("id"))
                           .range(offset, offset + count - 1)
                           .execute();
    const backend::Records parties = co_await partiesTask;
    QJsonArray ids;
    for (const backend::Record &party : parties)
        ids.append(idOf(party));
    auto salesTask = partyNet(kSaleBills, creditNotes(), period, ids);
    const QHash<QString, Money> sales = co_await salesTask;
    auto purchasesTask = partyNet(kPurchaseBills, debitNotes(), period, ids);
    const QHash<QString, Money> purchases = co_await purchasesTask;
    SourceWindow window;
    window.exhausted = parties.size() < count;
    for (const backend::Record &party : parties) {
        const Money sold = sales.value(idOf(party));
        const Money bought = purchases.value(idOf(party));
        // Returns may leave a party's figure below 0; nothing at all has no row.
        if (sold.isZero() && bought.isZero())
            continue;
        window.rows.append({ { records::textField(party, QStringLiteral("party_name")),
            records::textField(party, QStringLiteral("party_type")), sold, bought } });
    }
    co_return window;
}

QCoro::Task<ReportValue> billVolume(ReportPeriod period)
{
    auto salesTask = sumOf(periodQuery(kSaleBills, period, kTotalAmount), kTotalAmount);
    const Money sales = co_await salesTask;
    auto purchasesTask = sumOf(periodQuery(kPurchaseBills, period, kTotalAmount), kTotalAmount);
    const Money purchases = co_await purchasesTask;
    auto creditTask = returnSums(creditNotes(), period);
    const Money credited = (co_await creditTask).total;
    auto debitTask = returnSums(debitNotes(), period);
    const Money debited = (co_await debitTask).total;
    co_return sales - credited + purchases - debited;
}

backend::Query companyParties(const QString &companyId, const QString &columns)
{
    backend::Query parties = backend::backend().from(QStringLiteral("parties"));
    parties.select(columns).eq(QStringLiteral("company_id"), companyId);
    return parties;
}

ReportRow partyBalanceRow(const backend::Record &party)
{
    const QString phone = records::textField(party, QStringLiteral("phone_number"));
    return { { records::textField(party, QStringLiteral("party_name")),
        records::textField(party, QStringLiteral("party_type")), phone.isEmpty() ? QString() : phone,
        moneyOf(party, QStringLiteral("balance")) } };
}

QCoro::Task<ReportValue> balancesTotal(ReportPeriod period)
{
    auto sumTask
        = sumOf(companyParties(period.companyId, QStringLiteral("balance")), QStringLiteral("balance"));
    const Money total = co_await sumTask;
    co_return total;
}

// One window of the period's sale lines with their item and party names:
// the bills' parties are read once for the window.
QCoro::Task<SourceWindow> saleLineWindow(ReportPeriod period, bool itemFirst, int offset, int count)
{
    backend::Query lines = periodQuery(QStringLiteral("sale_bill_items"), period,
        QStringLiteral("quantity, total_price, items(name), sale_bills(party_id)"));
    // Bill by bill, newest first; equal keys keep the order written, so a
    // bill's lines come as they were entered.
    lines.order(QStringLiteral("bill_date"), false, false)
        .order(QStringLiteral("sale_bill_id"))
        .range(offset, offset + count - 1);
    auto linesTask = lines.execute();
    const backend::Records rows = co_await linesTask;
    QStringList partyIds;
    for (const backend::Record &line : rows)
        partyIds.append(records::textField(line.value(QStringLiteral("sale_bills")).toObject(), kPartyId));
    auto namesTask = partyNames(period.companyId, partyIds);
    const QHash<QString, QString> names = co_await namesTask;
    SourceWindow window;
    window.exhausted = rows.size() < count;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const backend::Record &line = rows.at(i);
        const QString party = partyNameOr(names, partyIds.at(i));
        const QString item = records::embeddedText(line, QStringLiteral("items"), QStringLiteral("name"));
        const ReportValue quantity
            = records::optionalDecimalField(line, QStringLiteral("quantity")).value_or(Decimal());
        const Money amount = moneyOf(line, QStringLiteral("total_price"));
        if (itemFirst)
            window.rows.append({ { item, party, quantity, amount } });
        else
            window.rows.append({ { party, item, quantity, amount } });
    }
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
    report.total = [](ReportPeriod period) {
        return periodSum(QStringLiteral("sale_bill_items"), QStringLiteral("total_price"), period);
    };
    report.rows = [itemFirst](ReportPeriod period) {
        return windowedRows([period, itemFirst](int offset, int count) {
            return saleLineWindow(period, itemFirst, offset, count);
        });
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
    report.rows = [](ReportPeriod period) {
        return windowedRows(
            [period](int offset, int count) { return partyAggregateWindow(period, offset, count); });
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
        backend::Query parties = companyParties(
            period.companyId, QStringLiteral("id, party_name, party_type, phone_number, balance"));
        // Z to A, parties without a name last.
        parties.order(QStringLiteral("party_name"), false, false).order(QStringLiteral("id"));
        return windowedRows([parties](int offset, int count) {
            return queryWindow(parties, offset, count, partyBalanceRow);
        });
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
