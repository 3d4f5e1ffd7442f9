#include "core/documents/document_list_reads.h"

#include "backend/backend_client.h"
#include "backend/schema/totals_columns.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

#include <vector>

namespace sorvik::documents {

QCoro::Task<QJsonArray> partyIdsNamed(QString companyId, QString search)
{
    auto partiesTask = backend::backend()
                           .from(QStringLiteral("parties"))
                           .select(QStringLiteral("id"))
                           .eq(QStringLiteral("company_id"), companyId)
                           .ilike(QStringLiteral("party_name"), backend::containsPattern(search))
                           .execute();
    const backend::Records parties = co_await partiesTask;
    QJsonArray ids;
    for (const backend::Record &party : parties)
        ids.append(party.value(QStringLiteral("id")));
    co_return ids;
}

void matchNumberOrParty(
    backend::Query &query, const QString &numberColumn, const QString &search, const QJsonArray &partyIds)
{
    if (search.isEmpty())
        return;
    QList<backend::Filter> either { { numberColumn, backend::FilterOp::ILike,
        backend::containsPattern(search), false, {} } };
    if (!partyIds.isEmpty())
        either.append({ QStringLiteral("party_id"), backend::FilterOp::In, partyIds, false, {} });
    query.anyOf(either);
}

ListSummary listSummaryOf(const backend::Record &row)
{
    ListSummary summary;
    summary.count = row.value(QStringLiteral("count")).toInteger();
    const QJsonValue sum = row.value(QStringLiteral("sum"));
    if (!sum.isNull() && !sum.isUndefined())
        summary.total = Money::tryFromStored(records::numberOf(sum)).value_or(Money());
    return summary;
}

namespace {

// Stored dates always read "YYYY-MM-DD..." (a time may follow), so the month
// of every year is the text's sixth and seventh characters: one pattern,
// read by both backends, and no year left out.
QString monthOfAnyYear(int month)
{
    return QStringLiteral("____-%1-%").arg(month, 2, 10, QLatin1Char('0'));
}

backend::Query listQuery(const ListSource &source, const ListFilter &filter, const QString &columns)
{
    backend::Query query = backend::backend().from(source.table);
    query.select(columns).eq(QStringLiteral("company_id"), filter.companyId);
    if (filter.start)
        query.gte(source.dateColumn, *filter.start);
    if (filter.end)
        query.lte(source.dateColumn, *filter.end);
    if (filter.month)
        query.like(source.dateColumn, monthOfAnyYear(*filter.month));
    matchNumberOrParty(query, source.numberColumn, filter.search, filter.partyIds);
    return query;
}

} // namespace

QCoro::Task<ListFilter> withPartiesNamed(ListFilter filter)
{
    if (filter.search.isEmpty())
        co_return filter;
    filter.partyIds = co_await partyIdsNamed(filter.companyId, filter.search);
    co_return filter;
}

QCoro::Task<ListFilter> periodFilter(QString companyId, QString period, QDate today, QString search)
{
    ListFilter filter { std::move(companyId), std::nullopt, std::nullopt, std::nullopt, std::move(search),
        {} };
    if (const auto range = periodRange(period, today)) {
        filter.start = rangeStartIso(range->start);
        filter.end = rangeEndIso(range->end);
    }
    return withPartiesNamed(std::move(filter));
}

QCoro::Task<ListFilter> monthFilter(QString companyId, QString search, std::optional<int> month)
{
    return withPartiesNamed(
        { std::move(companyId), std::nullopt, std::nullopt, month, std::move(search), {} });
}

QCoro::Task<backend::Records> fetchListPage(
    ListSource source, ListFilter filter, paging::LastRow last, int count)
{
    backend::Query query = listQuery(source, filter, QStringLiteral("*, parties(party_name)"));
    // Each page seeks past the last row instead of counting past every
    // earlier one; undated last lets the (company, date) index give the order.
    paging::startAfterRow(query, source.dateColumn, last, source.undated);
    paging::orderNewestFirst(query, source.dateColumn, source.undated);
    query.limit(count);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

namespace {

QCoro::Task<ListSummary> rowsSummary(ListSource source, ListFilter filter)
{
    auto queryTask = listQuery(source, filter, QStringLiteral("count(), total_amount.sum()")).single();
    const backend::Record row = co_await queryTask;
    co_return listSummaryOf(row);
}

// The kept months from `firstMonth` to `lastMonth` ("YYYY-MM"; empty leaves
// that side open, and both open keep the undated documents too).
QCoro::Task<ListSummary> keptSummary(backend::Query query, QString firstMonth, QString lastMonth)
{
    using Kept = backend::columns::KeptTotals;
    if (!firstMonth.isEmpty())
        query.gte(Kept::month, firstMonth);
    if (!lastMonth.isEmpty())
        query.lte(Kept::month, lastMonth);
    auto queryTask = query.single();
    const backend::Record row = co_await queryTask;
    ListSummary summary;
    summary.count = row.value(QStringLiteral("count")).toInteger();
    summary.total = Money::fromPaise(row.value(QStringLiteral("paise")).toInteger());
    co_return summary;
}

QString monthText(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

// The days of the filter that the kept months cover: whole months from
// the first whole one to the last (open where the filter is), or none.
struct MonthSplit
{
    std::optional<QDate> firstWholeDay; // none: from the first document
    std::optional<QDate> lastWholeDay; // none: to the last document
};

std::optional<MonthSplit> wholeMonthsOf(const ListFilter &filter)
{
    MonthSplit split;
    if (filter.start) {
        const QDate first = QDate::fromString(filter.start->left(10), Qt::ISODate);
        if (!first.isValid() || *filter.start != rangeStartIso(first))
            return std::nullopt;
        split.firstWholeDay = first.day() == 1 ? first : QDate(first.year(), first.month(), 1).addMonths(1);
    }
    if (filter.end) {
        const QDate last = QDate::fromString(filter.end->left(10), Qt::ISODate);
        if (!last.isValid() || *filter.end != rangeEndIso(last))
            return std::nullopt;
        split.lastWholeDay
            = last.day() == last.daysInMonth() ? last : QDate(last.year(), last.month(), 1).addDays(-1);
    }
    if (split.firstWholeDay && split.lastWholeDay && *split.firstWholeDay > *split.lastWholeDay)
        return std::nullopt;
    return split;
}

} // namespace

QCoro::Task<ListSummary> fetchListSummary(ListSource source, ListFilter filter)
{
    const std::optional<MonthSplit> months
        = source.monthTotals.isEmpty() || !filter.search.isEmpty() || filter.month ? std::nullopt
                                                                                   : wholeMonthsOf(filter);
    if (!months) {
        // Built before its co_await: g++ 12 mishandles temporaries inside one.
        auto rowsTask = rowsSummary(source, filter);
        co_return co_await rowsTask;
    }

    // The kept months and the days on either side of them, read together.
    backend::Query kept = backend::backend().from(source.monthTotals);
    kept.select(QStringLiteral("count:row_count.sum(), paise:amount_paise.sum()"))
        .eq(backend::columns::KeptTotals::companyId, filter.companyId);
    std::vector<QCoro::Task<ListSummary>> reads;
    reads.push_back(keptSummary(kept, months->firstWholeDay ? monthText(*months->firstWholeDay) : QString(),
        months->lastWholeDay ? monthText(*months->lastWholeDay) : QString()));
    if (months->firstWholeDay
        && *months->firstWholeDay != QDate::fromString(filter.start->left(10), Qt::ISODate)) {
        ListFilter before = filter;
        before.end = rangeEndIso(months->firstWholeDay->addDays(-1));
        reads.push_back(rowsSummary(source, before));
    }
    if (months->lastWholeDay
        && *months->lastWholeDay != QDate::fromString(filter.end->left(10), Qt::ISODate)) {
        ListFilter after = filter;
        after.start = rangeStartIso(months->lastWholeDay->addDays(1));
        reads.push_back(rowsSummary(source, after));
    }
    ListSummary summary;
    for (QCoro::Task<ListSummary> &read : reads) {
        const ListSummary part = co_await read;
        summary.count += part.count;
        summary.total += part.total;
    }
    co_return summary;
}

} // namespace sorvik::documents
