/*
 * Adds up the amount, tax and cost of a period's invoices or credit notes, for the whole company
 * or per party. Both public reads go through profitFigures, which cuts the period with
 * splitByMonths, takes whole months from kept totals and the edge days from the documents, and
 * merges the two in one hash by party id. partySalesNet runs it once per side and subtracts.
 */
#include "core/kept_totals/party_profit_totals.h"

#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/kept_totals/kept_values.h"
#include "core/kept_totals/month_split.h"
#include "core/records/record_fields.h"

#include <QJsonArray>

namespace sorvik::kept {

using backend::columns::CreditNotePartyMonthTotals;
using backend::columns::PartyMonthTotals;
using backend::columns::SaleBills;
using backend::columns::SalePartyMonthTotals;
using backend::columns::SalesReturns;

namespace {

// Both reads group and filter by this name and keyOf reads it back, so the totals and the
// documents must share it.
const QString kProfitParty = PartyMonthTotals::partyId;

// An invoice's figures; credit notes, and the totals per month, name their
// columns alike.
const QList<KeptFigure> &profitSums()
{
    // profitFigures picks the sums out of the rows by these aliases, in both of its loops; a
    // renamed alias has to change there too.
    static const QList<KeptFigure> figures { { QStringLiteral("a"), PartyMonthTotals::amountPaise,
                                                 SaleBills::totalAmount },
        { QStringLiteral("t"), PartyMonthTotals::taxPaise, SaleBills::taxAmount },
        { QStringLiteral("c"), PartyMonthTotals::costPaise, SaleBills::costAmount } };
    return figures;
}

QStringList profitGroups(bool byParty)
{
    return byParty ? QStringList { kProfitParty } : QStringList();
}

// The side's figures of the period, one entry per party (or one under ""
// for all of them).
QCoro::Task<QHash<QString, ProfitFigures>> profitFigures(
    ProfitSide side, Period period, bool byParty, QStringList partyIds)
{
    const MonthSplit split = splitByMonths(period);
    QHash<QString, ProfitFigures> figures;
    // Has to match profitGroups: without grouping the rows carry no party, so all land under "",
    // the key periodProfitFigures looks up.
    const auto keyOf = [byParty](const backend::Record &row) {
        return byParty ? records::textField(row, kProfitParty) : QString();
    };
    if (split.months) {
        backend::Query totals = monthTotalsQuery(byParty ? side.totals : side.monthTotals, period.companyId,
            split, keptSums(profitGroups(byParty), profitSums()));
        if (byParty)
            totals.in(kProfitParty, QJsonArray::fromStringList(partyIds));
        auto readTask = totals.execute();
        const backend::Records rows = co_await readTask;
        // Added, not assigned, since a party can also have rows in an edge: 500 from the months
        // and 20 from an edge make 520. The kept totals are in paise, hence paiseOf here and
        // moneyOf below.
        for (const backend::Record &row : rows)
            figures[keyOf(row)] += { paiseOf(row, QStringLiteral("a")), paiseOf(row, QStringLiteral("t")),
                paiseOf(row, QStringLiteral("c")) };
    }
    // A period that lies inside one month has no whole months, and its figures come from this loop
    // alone.
    for (const DateBounds &edge : split.edges) {
        backend::Query documents = edgeQuery(side.documents, period.companyId, edge,
            rowSums(profitGroups(byParty), profitSums()), side.dateColumn);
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
    // Four strings filled by position: a swapped pair would still compile and read the wrong
    // table.
    static const ProfitSide side { backend::columns::SaleBillMonthTotals::table, SalePartyMonthTotals::table,
        SaleBills::table, SaleBills::billDate };
    return side;
}

const ProfitSide &creditNoteProfits()
{
    // Credit notes are added up with their stored sign, like invoices; partySalesNet does the
    // subtracting.
    static const ProfitSide side { backend::columns::CreditNoteMonthTotals::table,
        CreditNotePartyMonthTotals::table, SalesReturns::table, SalesReturns::returnDate };
    return side;
}

QCoro::Task<ProfitFigures> periodProfitFigures(ProfitSide side, Period period)
{
    auto figuresTask = profitFigures(std::move(side), std::move(period), false, {});
    const QHash<QString, ProfitFigures> figures = co_await figuresTask;
    // A period without rows has no "" entry, and value() then gives default figures.
    co_return figures.value(QString());
}

QCoro::Task<QHash<QString, ProfitFigures>> partyProfitFigures(
    ProfitSide side, Period period, QStringList partyIds)
{
    co_return co_await profitFigures(std::move(side), std::move(period), true, std::move(partyIds));
}

QCoro::Task<QHash<QString, Money>> partySalesNet(Period period, QStringList partyIds)
{
    auto soldTask = partyProfitFigures(invoiceProfits(), period, partyIds);
    const QHash<QString, ProfitFigures> sold = co_await soldTask;
    auto creditedTask = partyProfitFigures(creditNoteProfits(), period, partyIds);
    const QHash<QString, ProfitFigures> credited = co_await creditedTask;
    QHash<QString, Money> net;
    for (auto it = sold.cbegin(); it != sold.cend(); ++it)
        net[it.key()] += it->amount;
    // Walks the credit notes on their own, so a party that only returned goods is not lost: 1,000
    // sold and 300 credited is 700, nothing sold and 300 credited is -300.
    for (auto it = credited.cbegin(); it != credited.cend(); ++it)
        net[it.key()] -= it->amount;
    co_return net;
}

} // namespace sorvik::kept
