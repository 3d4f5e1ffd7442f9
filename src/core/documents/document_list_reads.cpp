/*
 * Builds and runs the reads behind the document lists: pages of rows, and the count and total of
 * what a filter keeps. periodFilter and monthFilter make the filter and pass it through
 * withPartiesNamed, which has to run before a read if a search is to match party names. listQuery
 * turns source and filter into one set of conditions, shared by the pages and by summaries read
 * from the documents alone. A summary without a search or month may instead add up kept month
 * totals and the days around them.
 */
#include "core/documents/document_list_reads.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "backend/select_list.h"
#include "core/kept_totals/kept_values.h"
#include "core/kept_totals/month_split.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

#include <vector>

namespace sorvik::documents {

namespace {

// Every listed kind names its company and party alike.
const QString kListCompany = backend::columns::CompanyRows::companyId;
const QString kListParty = backend::columns::SaleBills::partyId;

} // namespace

QCoro::Task<QJsonArray> partyIdsNamed(QString companyId, QString search)
{
    using backend::columns::Parties;
    auto partiesTask = backend::backend()
                           .from(Parties::table)
                           .select(Parties::id)
                           .eq(Parties::companyId, companyId)
                           .ilike(Parties::partyName, backend::containsPattern(search))
                           .execute();
    const backend::Records parties = co_await partiesTask;
    QJsonArray ids;
    for (const backend::Record &party : parties)
        ids.append(party.value(Parties::id));
    co_return ids;
}

void matchNumberOrParty(
    backend::Query &query, const QString &numberColumn, const QString &search, const QJsonArray &partyIds)
{
    if (search.isEmpty())
        return;
    QList<backend::Filter> either { { numberColumn, backend::FilterOp::ILike,
        backend::containsPattern(search), false, {} } };
    // With no party found the number condition stands alone, so no In over an empty list is sent.
    if (!partyIds.isEmpty())
        either.append({ kListParty, backend::FilterOp::In, partyIds, false, {} });
    query.anyOf(either);
}

ListSummary listSummaryOf(const backend::Record &row)
{
    ListSummary summary;
    summary.count = row.value(QStringLiteral("count")).toInteger();
    const QJsonValue sum = row.value(QStringLiteral("sum"));
    // An aggregate over no rows has a null sum, which leaves the default total. A sum that
    // tryFromStored refuses also ends as a default Money, and the count is kept either way.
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
    // Each underscore matches one character, so the year may be anything; month 3 is padded to two
    // digits and gives "____-03-%", which matches "2024-03-15".
    return QStringLiteral("____-%1-%").arg(month, 2, 10, QLatin1Char('0'));
}

backend::Query listQuery(const ListSource &source, const ListFilter &filter, const QString &columns)
{
    backend::Query query = backend::backend().from(source.table);
    query.select(columns).eq(kListCompany, filter.companyId);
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
    // Returned without co_await: this is a plain function, and the filter moves into
    // withPartiesNamed's own coroutine frame, where it outlives this call.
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
    using backend::columns::Parties;
    backend::Query query = listQuery(source, filter,
        backend::selectList(
            { QStringLiteral("*"), backend::embedded(Parties::table, { Parties::partyName }) }));
    // Each page seeks past the last row instead of counting past every
    // earlier one; undated last lets the (company, date) index give the order.
    paging::startAfterRow(query, source.dateColumn, last, source.undated);
    // The order has to use the same date column and the same place for undated rows as the seek
    // above, or pages would skip or repeat documents.
    paging::orderNewestFirst(query, source.dateColumn, source.undated);
    query.limit(count);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

namespace {

// A list's count and total: every listed kind names its total alike.
QString countAndTotal()
{
    // Neither aggregate is given an alias here; listSummaryOf looks for them in the row as "count"
    // and "sum".
    return backend::selectList(
        { backend::rowCount(), backend::summed(backend::columns::SaleBills::totalAmount) });
}

QCoro::Task<ListSummary> rowsSummary(ListSource source, ListFilter filter)
{
    // Aggregates without grouping give one row even when no document matches, so single() fits an
    // empty list too.
    auto queryTask = listQuery(source, filter, countAndTotal()).single();
    const backend::Record row = co_await queryTask;
    co_return listSummaryOf(row);
}

// A read's count and total, whichever rows it sums.
QCoro::Task<ListSummary> summaryOf(backend::Query query, bool keptPaise)
{
    auto queryTask = query.single();
    const backend::Record row = co_await queryTask;
    // The flag has to match the query: documents sum a stored amount, which listSummaryOf
    // converts, while the month totals sum paise, which paiseOf reads.
    if (!keptPaise)
        co_return listSummaryOf(row);
    ListSummary summary;
    summary.count = row.value(QStringLiteral("count")).toInteger();
    summary.total = kept::paiseOf(row, QStringLiteral("sum"));
    co_return summary;
}

} // namespace

QCoro::Task<ListSummary> fetchListSummary(ListSource source, ListFilter filter)
{
    // Month totals are kept per month, not per number or party, so a search has to read the
    // documents; a month of any year is no single date range to split. Both cases, and a source
    // without kept totals, take the empty split and so the plain read below. An open start or end
    // is passed as an empty text.
    const kept::MonthSplit split = source.monthTotals.isEmpty() || !filter.search.isEmpty() || filter.month
        ? kept::MonthSplit {}
        : kept::splitByMonths(
            { filter.companyId, filter.start.value_or(QString()), filter.end.value_or(QString()) });
    if (!split.months) {
        // Built before its co_await: g++ 12 mishandles temporaries inside one.
        auto rowsTask = rowsSummary(source, filter);
        co_return co_await rowsTask;
    }

    // The kept months and the days on either side of them, read together.
    using backend::columns::KeptTotals;
    std::vector<QCoro::Task<ListSummary>> reads;
    reads.push_back(
        summaryOf(kept::monthTotalsQuery(source.monthTotals, filter.companyId, split,
                      backend::selectList({ backend::summed(KeptTotals::rowCount, QStringLiteral("count")),
                          backend::summed(KeptTotals::amountPaise, QStringLiteral("sum")) })),
            true));
    // If a filter from 15 January to 10 March is split, February comes from the month totals and
    // the days on either side from these edge reads, so no day is counted twice.
    for (const kept::DateBounds &edge : split.edges)
        reads.push_back(summaryOf(
            kept::edgeQuery(source.table, filter.companyId, edge, countAndTotal(), source.dateColumn),
            false));
    ListSummary summary;
    // The parts only add up, so their order does not matter. A read that throws ends the whole
    // summary, and no partial total is returned.
    for (QCoro::Task<ListSummary> &read : reads) {
        const ListSummary part = co_await read;
        summary.count += part.count;
        summary.total += part.total;
    }
    co_return summary;
}

} // namespace sorvik::documents
