/*
 * Adds up a period's sale bills per tax percentage, and the sale and credit-note lines of all time
 * per item. The line sums read kept totals alone, while billGroups merges whole months with the
 * rows of the edge days in a map keyed by the rate's text. saleBillSums folds those groups into
 * one through allBills. The one-letter aliases tie the select lists to the code that reads the
 * rows, so both must change together.
 */
#include "core/kept_totals/sale_totals.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/kept_totals/kept_values.h"
#include "core/kept_totals/month_split.h"
#include "core/records/record_fields.h"

#include <QMap>

namespace sorvik::kept {

using backend::columns::LineShareMonthTotals;
using backend::columns::SaleBillItems;
using backend::columns::SaleBillMonthTotals;

namespace {

const QString kBillMonthTotals = SaleBillMonthTotals::table;
const QString kItem = LineShareMonthTotals::itemId;
// Groups the kept totals and the sale bills alike, so both must have a column of this name.
const QString kPercentage = SaleBillMonthTotals::taxPercentage;

// The invoice lines' quantities and amount of all time, kept per item and
// rate charged in millionths and paise.
const QList<KeptFigure> &soldFigures()
{
    // linesByItem hands these to keptSums and never to rowSums, as it reads no edge.
    static const QList<KeptFigure> figures { { QStringLiteral("q"), LineShareMonthTotals::quantityMicros,
                                                 SaleBillItems::quantity },
        { QStringLiteral("f"), LineShareMonthTotals::freeQuantityMicros, SaleBillItems::freeQuantity },
        { QStringLiteral("a"), LineShareMonthTotals::amountPaise, SaleBillItems::totalPrice } };
    return figures;
}

// The credit-note lines' quantity and amount of all time alike.
const QList<KeptFigure> &returnedFigures()
{
    static const QList<KeptFigure> figures { { QStringLiteral("q"), LineShareMonthTotals::quantityMicros,
                                                 backend::columns::SalesReturnItems::quantity },
        { QStringLiteral("a"), LineShareMonthTotals::amountPaise,
            backend::columns::SalesReturnItems::totalAmount } };
    return figures;
}

// A sale bill's count and figures.
const QList<KeptFigure> &billFigures()
{
    using backend::columns::SaleBills;
    // The count has no source column: the kept side adds up row counts, the bills themselves are
    // counted.
    static const QList<KeptFigure> figures { { QStringLiteral("n"), SaleBillMonthTotals::rowCount, {} },
        { QStringLiteral("a"), SaleBillMonthTotals::amountPaise, SaleBills::totalAmount },
        { QStringLiteral("t"), SaleBillMonthTotals::taxPaise, SaleBills::taxAmount },
        { QStringLiteral("d"), SaleBillMonthTotals::discountPaise, SaleBills::discountAmount } };
    return figures;
}

// Decimal::toText drops trailing zeros, so 18 and 18.00 share the key "18". It also prints at
// least one digit, so "-" cannot clash with a rate, and bills without a rate stay apart from those
// at "0".
QString rateKey(const std::optional<Decimal> &rate)
{
    return rate ? rate->toText() : QStringLiteral("-");
}

qint64 wholeUnits(const backend::Record &row, const QString &column)
{
    // Rounds to the nearest whole, where a cast would cut 2999999.9999 down to 2999999.
    return qRound64(records::numberField(row, column));
}

// The lines `totals` keeps of all time, added up per item; a figure not
// asked for ("f", the free quantity) stays 0.
QCoro::Task<QList<SoldGroup>> linesByItem(QString totals, QString companyId, QList<KeptFigure> figures)
{
    // Months set, both ends empty and no edges stand for the whole history, which filters no
    // month.
    auto readTask
        = monthTotalsQuery(totals, companyId, MonthSplit { true, {}, {}, {} }, keptSums({ kItem }, figures))
              .execute();
    const backend::Records rows = co_await readTask;
    QList<SoldGroup> groups;
    for (const backend::Record &row : rows) {
        SoldGroup group;
        group.itemId = records::textField(row, kItem);
        // The sum is already in Decimal's own units: 2500000 becomes 2.5.
        group.quantity = Decimal::fromUnits(wholeUnits(row, QStringLiteral("q")));
        group.free = Decimal::fromUnits(wholeUnits(row, QStringLiteral("f")));
        group.amount = paiseOf(row, QStringLiteral("a"));
        groups.append(std::move(group));
    }
    co_return groups;
}

} // namespace

QCoro::Task<QList<SoldGroup>> soldByItem(QString companyId)
{
    // Hands on the inner task without awaiting it. linesByItem takes its arguments by value, so
    // they live in its own coroutine frame after this function returns.
    return linesByItem(LineShareMonthTotals::allInvoiceLines, std::move(companyId), soldFigures());
}

QCoro::Task<QList<SoldGroup>> returnedByItem(QString companyId)
{
    return linesByItem(LineShareMonthTotals::allCreditNoteLines, std::move(companyId), returnedFigures());
}

QCoro::Task<QList<BillGroup>> billGroups(Period period)
{
    const MonthSplit split = splitByMonths(period);
    // The map sorts by key text, and the result keeps that order: "-" comes first, and "12" before
    // "5".
    QMap<QString, BillGroup> byPercentage;
    const auto add = [&byPercentage](const BillGroup &figures) {
        BillGroup &group = byPercentage[rateKey(figures.taxPercentage)];
        // Adding leaves the percentage as it is, so without this line a new group would have none.
        group.taxPercentage = figures.taxPercentage;
        group += figures;
    };
    if (split.months) {
        auto readTask = monthTotalsQuery(
            kBillMonthTotals, period.companyId, split, keptSums({ kPercentage }, billFigures()))
                            .execute();
        const backend::Records rows = co_await readTask;
        // The fields go in by position: percentage, count, total, tax, discount. The edge loop
        // below must keep the same order.
        for (const backend::Record &row : rows)
            add({ records::optionalDecimalField(row, kPercentage), wholeUnits(row, QStringLiteral("n")),
                paiseOf(row, QStringLiteral("a")), paiseOf(row, QStringLiteral("t")),
                paiseOf(row, QStringLiteral("d")) });
    }
    // An edge's sums join the group of the same rate: 40 bills at 18 from the months and 3 from an
    // edge make 43. These sums come from the bills' own columns, so they go through moneyOf.
    for (const DateBounds &edge : split.edges) {
        auto readTask = edgeQuery(backend::columns::SaleBills::table, period.companyId, edge,
            rowSums({ kPercentage }, billFigures()))
                            .execute();
        const backend::Records rows = co_await readTask;
        for (const backend::Record &row : rows)
            add({ records::optionalDecimalField(row, kPercentage), wholeUnits(row, QStringLiteral("n")),
                moneyOf(row, QStringLiteral("a")), moneyOf(row, QStringLiteral("t")),
                moneyOf(row, QStringLiteral("d")) });
    }
    co_return byPercentage.values();
}

BillGroup allBills(const QList<BillGroup> &groups)
{
    // The percentage stays unset, as the sum spans several rates; an empty list gives zero bills.
    BillGroup all;
    for (const BillGroup &group : groups)
        all += group;
    return all;
}

QCoro::Task<BillGroup> saleBillSums(Period period)
{
    auto groupsTask = billGroups(period);
    const QList<BillGroup> groups = co_await groupsTask;
    co_return allBills(groups);
}

} // namespace sorvik::kept
