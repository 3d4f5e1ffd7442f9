#include "core/documents/document_list_reads.h"

#include "backend/backend_client.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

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

QCoro::Task<ListSummary> fetchListSummary(ListSource source, ListFilter filter)
{
    auto queryTask = listQuery(source, filter, QStringLiteral("count(), total_amount.sum()")).single();
    const backend::Record row = co_await queryTask;
    co_return listSummaryOf(row);
}

} // namespace sorvik::documents
