#include "core/kept_totals/month_split.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/kept_totals.h"
#include "backend/schema/totals_columns.h"
#include "backend/select_list.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

#include <QDate>
#include <QJsonValue>

#include <algorithm>

namespace sorvik::kept {

using backend::columns::CompanyRows;
using backend::columns::KeptTotals;

namespace {

QDate dayOf(const QString &iso)
{
    return QDate::fromString(iso.left(10), Qt::ISODate);
}

// A "YYYY-MM" as a count of months; -1 when it is none.
int monthIndex(const QString &month)
{
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
    return first.isValid() ? first.year() * 12 + first.month() - 1 : -1;
}

// The first ("min") or last ("max") month `totals` keeps for the company.
// One aggregate alone on no other column, so both backends answer it from
// the (company, month) index without reading the rows: a month whose rows
// all went may still count, which sways only the choice of read, never a
// figure.
QCoro::Task<QString> keptMonth(QString totals, QString companyId, QString end)
{
    auto readTask = backend::backend()
                        .from(totals)
                        .select(backend::aggregate(end, KeptTotals::month, QStringLiteral("m")))
                        .eq(KeptTotals::companyId, companyId)
                        .single();
    co_return records::textField(co_await readTask, QStringLiteral("m"));
}

} // namespace

MonthSplit splitByMonths(const Period &period)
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
        if (startDay.day() != 1 || period.startIso != rangeStartIso(startDay))
            first = first.addMonths(1);
    }
    QDate afterLast; // the 1st after the last whole month
    if (hasEnd) {
        afterLast = QDate(endDay.year(), endDay.month(), 1);
        if (endDay == afterLast.addMonths(1).addDays(-1) && period.endIso == rangeEndIso(endDay))
            afterLast = afterLast.addMonths(1);
    }
    if (hasStart && hasEnd && first >= afterLast) {
        split.edges.append({ period.startIso, QString(), period.endIso });
        return split;
    }
    split.months = true;
    if (hasStart) {
        split.firstMonth = backend::monthKeyOf(first);
        if (startDay < first)
            split.edges.append({ period.startIso, rangeStartIso(first), QString() });
    }
    if (hasEnd) {
        split.lastMonth = backend::monthKeyOf(afterLast.addMonths(-1));
        if (afterLast <= endDay)
            split.edges.append({ rangeStartIso(afterLast), QString(), period.endIso });
    }
    return split;
}

QString keptSums(const QStringList &groups, const QList<KeptFigure> &figures)
{
    QStringList items = groups;
    for (const KeptFigure &figure : figures)
        items << backend::summed(figure.kept, figure.alias);
    return backend::selectList(items);
}

QString rowSums(const QStringList &groups, const QList<KeptFigure> &figures)
{
    QStringList items = groups;
    for (const KeptFigure &figure : figures)
        items << (figure.source.isEmpty() ? backend::rowCount(figure.alias)
                                          : backend::summed(figure.source, figure.alias));
    return backend::selectList(items);
}

backend::Query monthTotalsQuery(
    const QString &totals, const QString &companyId, const MonthSplit &split, const QString &columns)
{
    backend::Query query = backend::backend().from(totals);
    // A key whose rows all went keeps its totals row at 0: never listed.
    query.select(columns).eq(KeptTotals::companyId, companyId).gt(KeptTotals::rowCount, 0);
    // One month is asked for as such: its rows then come in the order of
    // the keys after it, which a grouping by them reads without sorting.
    if (!split.firstMonth.isEmpty() && split.firstMonth == split.lastMonth)
        return query.eq(KeptTotals::month, split.firstMonth);
    if (!split.firstMonth.isEmpty())
        query.gte(KeptTotals::month, split.firstMonth);
    if (!split.lastMonth.isEmpty())
        query.lte(KeptTotals::month, split.lastMonth);
    return query;
}

QCoro::Task<bool> fewerRowsFromAllTime(QString monthTotals, QString companyId, MonthSplit split)
{
    // A single month is never fewer rows than all time but its own: no read
    // is needed to say so.
    if ((split.firstMonth.isEmpty() && split.lastMonth.isEmpty()) || split.firstMonth == split.lastMonth)
        co_return false;
    auto firstTask = keptMonth(monthTotals, companyId, QStringLiteral("min"));
    const int kept = monthIndex(co_await firstTask);
    auto lastTask = keptMonth(monthTotals, companyId, QStringLiteral("max"));
    const int lastKept = monthIndex(co_await lastTask);
    if (kept < 0 || lastKept < 0)
        co_return false;
    const int from = split.firstMonth.isEmpty() ? kept : std::max(kept, monthIndex(split.firstMonth));
    const int to = split.lastMonth.isEmpty() ? lastKept : std::min(lastKept, monthIndex(split.lastMonth));
    const int inside = std::max(0, to - from + 1);
    co_return lastKept - kept + 1 - inside < inside;
}

QList<backend::Query> outsideMonthsQueries(
    const QString &monthTotals, const QString &companyId, const MonthSplit &split, const QString &columns)
{
    const MonthSplit everything { true, {}, {}, {} };
    QList<backend::Query> outside;
    if (!split.firstMonth.isEmpty())
        outside << monthTotalsQuery(monthTotals, companyId, everything, columns)
                       .lt(KeptTotals::month, split.firstMonth);
    if (!split.lastMonth.isEmpty())
        outside << monthTotalsQuery(monthTotals, companyId, everything, columns)
                       .gt(KeptTotals::month, split.lastMonth);
    outside << monthTotalsQuery(monthTotals, companyId, everything, columns)
                   .is(KeptTotals::month, QJsonValue::Null);
    return outside;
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

backend::Query linesQuery(const LinesOf &kind, const backend::Query &documents, const QString &columns)
{
    backend::Query query = backend::backend().from(kind.lines);
    query.select(columns).inIdsOf(kind.parentColumn, documents);
    return query;
}

backend::Query edgeLinesQuery(
    const LinesOf &kind, const QString &companyId, const DateBounds &edge, const QString &columns)
{
    return linesQuery(kind,
        edgeQuery(kind.documents, companyId, edge, backend::columns::SaleBills::id, kind.dateColumn),
        columns);
}

} // namespace sorvik::kept
