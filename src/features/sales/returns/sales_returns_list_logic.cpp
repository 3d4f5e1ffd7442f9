#include "features/sales/returns/sales_returns_list_logic.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "core/documents/document_list_reads.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

namespace {

using CreditNoteListColumns = backend::columns::SalesReturns;

// Stored timestamps always read "YYYY-MM-DDTHH:MM:SS.mmm" (a "Z" may
// follow), so the month of every year is the text's sixth and seventh
// characters: one pattern, read by both backends, and no year left out.
QString returnMonthPattern(int month)
{
    return QStringLiteral("____-%1-%").arg(month, 2, 10, QLatin1Char('0'));
}

backend::Query creditNotesQuery(const CreditNoteFilter &filter, const QString &columns)
{
    backend::Query query = backend::backend().from(CreditNoteListColumns::table);
    query.select(columns).eq(CreditNoteListColumns::companyId, filter.companyId);
    if (filter.month)
        query.like(CreditNoteListColumns::returnDate, returnMonthPattern(*filter.month));
    documents::matchNumberOrParty(query, CreditNoteListColumns::returnNumber, filter.search, filter.partyIds);
    return query;
}

} // namespace

QCoro::Task<CreditNoteFilter> creditNoteFilterFor(QString companyId, QString search, std::optional<int> month)
{
    CreditNoteFilter filter{companyId, search, month, {}};
    if (search.isEmpty())
        co_return filter;
    filter.partyIds = co_await documents::partyIdsNamed(companyId, search);
    co_return filter;
}

QCoro::Task<backend::Records> fetchSalesReturnsPage(CreditNoteFilter filter, int from, int count)
{
    backend::Query query = creditNotesQuery(filter, QStringLiteral("*, parties(party_name)"));
    query.order(CreditNoteListColumns::returnDate, false).range(from, from + count - 1);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QCoro::Task<CreditNotesSummary> fetchSalesReturnsSummary(CreditNoteFilter filter)
{
    auto queryTask = creditNotesQuery(filter, QStringLiteral("count(), total_amount.sum()")).single();
    const backend::Record row = co_await queryTask;
    co_return documents::listSummaryOf(row);
}

Money salesReturnsTotal(const backend::Records &notes)
{
    Money total;
    for (const backend::Record &note : notes)
        total += records::moneyField(note, CreditNoteListColumns::totalAmount);
    return total;
}

QStringList salesReturnMonthLabels()
{
    return { QStringLiteral("All"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
        QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
        QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
        QStringLiteral("Dec") };
}

} // namespace sorvik::sales
