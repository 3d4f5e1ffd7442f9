/*
 * Cuts a report period into its whole calendar months, which can be read from monthly totals, and
 * the partial stretches left at either end, which are read from the documents themselves.
 * splitByMonths makes the cut, and monthTotalsQuery and edgeQuery turn its parts into queries. The
 * month query belongs to a split only when its months flag is set, and each edge needs a query of
 * its own; their sums together make up the period.
 */
#include "features/reports/month_split.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/period_presets.h"

#include <QDate>

namespace sorvik::reports {

using backend::columns::CompanyRows;
using backend::columns::KeptTotals;

namespace {

// Zero-padded, so comparing keys as text orders them by date.
QString monthKey(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

QDate dayOf(const QString &iso)
{
    return QDate::fromString(iso.left(10), Qt::ISODate);
}

} // namespace

// From 15 January to the end of 31 March 2024, first is 1 February and afterLast 1 April: months
// 2024-02 to 2024-03, and one edge from 15 January to below 1 February.
MonthSplit splitByMonths(const ReportPeriod &period)
{
    MonthSplit split;
    const bool hasStart = !period.startIso.isEmpty();
    const bool hasEnd = !period.endIso.isEmpty();
    const QDate startDay = dayOf(period.startIso);
    const QDate endDay = dayOf(period.endIso);
    if ((hasStart && !startDay.isValid()) || (hasEnd && !endDay.isValid())) {
        // Not a bound this cut understands: every row is read.
        split.edges.append({ period.startIso, QString(), period.endIso });
        return split;
    }
    QDate first; // the first whole month's 1st
    if (hasStart) {
        first = QDate(startDay.year(), startDay.month(), 1);
        // A start on the 1st still loses that month if its text is not exactly the day's range
        // start.
        if (startDay.day() != 1 || period.startIso != rangeStartIso(startDay))
            first = first.addMonths(1);
    }
    QDate afterLast; // the 1st after the last whole month
    if (hasEnd) {
        afterLast = QDate(endDay.year(), endDay.month(), 1);
        if (endDay == afterLast.addMonths(1).addDays(-1) && period.endIso == rangeEndIso(endDay))
            afterLast = afterLast.addMonths(1);
    }
    // 10 March to 20 April gives 1 April for both: no whole month lies between, so one edge takes
    // the full range.
    if (hasStart && hasEnd && first >= afterLast) {
        split.edges.append({ period.startIso, QString(), period.endIso });
        return split;
    }
    split.months = true;
    if (hasStart) {
        split.firstMonth = monthKey(first);
        if (startDay < first)
            split.edges.append({ period.startIso, rangeStartIso(first), QString() });
    }
    if (hasEnd) {
        split.lastMonth = monthKey(afterLast.addMonths(-1));
        if (afterLast <= endDay)
            split.edges.append({ rangeStartIso(afterLast), QString(), period.endIso });
    }
    return split;
}

backend::Query monthTotalsQuery(
    const QString &totals, const QString &companyId, const MonthSplit &split, const QString &columns)
{
    backend::Query query = backend::backend().from(totals);
    // A key whose rows all went keeps its totals row at 0: never listed.
    query.select(columns).eq(KeptTotals::companyId, companyId).gt(KeptTotals::rowCount, 0);
    if (!split.firstMonth.isEmpty())
        query.gte(KeptTotals::month, split.firstMonth);
    if (!split.lastMonth.isEmpty())
        query.lte(KeptTotals::month, split.lastMonth);
    return query;
}

backend::Query edgeQuery(const QString &table, const QString &companyId, const DateBounds &edge,
    const QString &columns, const QString &dateColumn)
{
    backend::Query query = backend::backend().from(table);
    query.select(columns).eq(CompanyRows::companyId, companyId);
    if (!edge.atLeast.isEmpty())
        query.gte(dateColumn, edge.atLeast);
    if (!edge.below.isEmpty())
        query.lt(dateColumn, edge.below);
    if (!edge.atMost.isEmpty())
        query.lte(dateColumn, edge.atMost);
    return query;
}

} // namespace sorvik::reports
