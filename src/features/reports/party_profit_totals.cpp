/*
 * Adds up amount, tax and cost over a period for invoices or for credit notes, as one figure or
 * per party. A ProfitSide names the tables and date column to read, and profitFigures does the
 * work for both public readers: whole months come from the monthly totals, the partial ends from
 * the documents, and both land in one hash. partySalesNet runs it once per side and subtracts the
 * credited amounts from the sold ones.
 */
#include "features/reports/party_profit_totals.h"

#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/records/record_fields.h"
#include "features/reports/month_split.h"
#include "features/reports/report_reads.h"

#include <QJsonArray>

namespace sorvik::reports {

using backend::columns::CreditNotePartyMonthTotals;
using backend::columns::PartyMonthTotals;
using backend::columns::SaleBills;
using backend::columns::SalePartyMonthTotals;
using backend::columns::SalesReturns;

namespace {

// One name serves both the totals and the document tables, so their party columns must be called
// the same.
const QString kProfitParty = PartyMonthTotals::partyId;

// Selecting the party beside the sums groups them by party; without it the read gives one overall
// sum.
QString profitColumns(bool byParty, const QString &sums)
{
    return byParty ? kProfitParty + QStringLiteral(", ") + sums : sums;
}

// The side's figures of the period, one entry per party (or one under ""
// for all of them).
QCoro::Task<QHash<QString, ProfitFigures>> profitFigures(
    ProfitSide side, ReportPeriod period, bool byParty, QStringList partyIds)
{
    const MonthSplit split = splitByMonths(period);
    QHash<QString, ProfitFigures> figures;
    const auto keyOf = [byParty](const backend::Record &row) {
        return byParty ? records::textField(row, kProfitParty) : QString();
    };
    // The aliases a, t and c are the same in both reads, but the totals hold paise and the
    // documents hold amounts, hence paiseOf here and moneyOf below.
    if (split.months) {
        backend::Query totals = monthTotalsQuery(side.totals, period.companyId, split,
            profitColumns(
                byParty, QStringLiteral("a:amount_paise.sum(), t:tax_paise.sum(), c:cost_paise.sum()")));
        if (byParty)
            totals.in(kProfitParty, QJsonArray::fromStringList(partyIds));
        auto readTask = totals.execute();
        const backend::Records rows = co_await readTask;
        // Added rather than assigned, since a party can turn up in the months and in each edge:
        // 300.00 from whole months and 50.00 from an edge make 350.00.
        for (const backend::Record &row : rows)
            figures[keyOf(row)] += { paiseOf(row, QStringLiteral("a")), paiseOf(row, QStringLiteral("t")),
                paiseOf(row, QStringLiteral("c")) };
    }
    for (const DateBounds &edge : split.edges) {
        backend::Query documents = edgeQuery(side.documents, period.companyId, edge,
            profitColumns(
                byParty, QStringLiteral("a:total_amount.sum(), t:tax_amount.sum(), c:cost_amount.sum()")),
            side.dateColumn);
        if (byParty)
            documents.in(kProfitParty, QJsonArray::fromStringList(partyIds));
        auto readTask = documents.execute();
        const backend::Records rows = co_await readTask;
        for (const backend::Record &row : rows)
            figures[keyOf(row)] += { moneyOf(row, QStringLiteral("a")), moneyOf(row, QStringLiteral("t")),
                moneyOf(row, QStringLiteral("c")) };
    }
    co_return figures;
}

} // namespace

const ProfitSide &invoiceProfits()
{
    static const ProfitSide side { SalePartyMonthTotals::table, SaleBills::table, SaleBills::billDate };
    return side;
}

// Credit notes are placed by their own return date, so one made in April lowers April even if its
// invoice was from March.
const ProfitSide &creditNoteProfits()
{
    static const ProfitSide side { CreditNotePartyMonthTotals::table, SalesReturns::table,
        SalesReturns::returnDate };
    return side;
}

QCoro::Task<ProfitFigures> periodProfitFigures(ProfitSide side, ReportPeriod period)
{
    auto figuresTask = profitFigures(std::move(side), std::move(period), false, {});
    const QHash<QString, ProfitFigures> figures = co_await figuresTask;
    // With no rows there is no entry under the empty key, and value() gives default figures
    // instead.
    co_return figures.value(QString());
}

QCoro::Task<QHash<QString, ProfitFigures>> partyProfitFigures(
    ProfitSide side, ReportPeriod period, QStringList partyIds)
{
    co_return co_await profitFigures(std::move(side), std::move(period), true, std::move(partyIds));
}

// A party with 500.00 sold and 700.00 credited comes out at -200.00. One found on neither side has
// no entry, so look parties up with value().
QCoro::Task<QHash<QString, Money>> partySalesNet(ReportPeriod period, QStringList partyIds)
{
    auto soldTask = partyProfitFigures(invoiceProfits(), period, partyIds);
    const QHash<QString, ProfitFigures> sold = co_await soldTask;
    auto creditedTask = partyProfitFigures(creditNoteProfits(), period, partyIds);
    const QHash<QString, ProfitFigures> credited = co_await creditedTask;
    QHash<QString, Money> net;
    for (auto it = sold.cbegin(); it != sold.cend(); ++it)
        net[it.key()] += it->amount;
    for (auto it = credited.cbegin(); it != credited.cend(); ++it)
        net[it.key()] -= it->amount;
    co_return net;
}

} // namespace sorvik::reports
