#include "features/sales/list/sales_list_logic.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "core/documents/document_list_reads.h"
#include "core/number_format.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

namespace {

using SalesListColumns = backend::columns::SaleBills;

} // namespace

PeriodBounds salesPeriodBounds(const QString &period, QDate today)
{
    const auto range = periodRange(period, today);
    if (!range)
        return {};
    return { rangeStartIso(range->start), rangeEndIso(range->end) };
}

namespace {

backend::Query salesQuery(const SalesFilter &filter, const QString &columns)
{
    backend::Query query = backend::backend().from(SalesListColumns::table);
    query.select(columns).eq(SalesListColumns::companyId, filter.companyId);
    if (filter.bounds.start)
        query.gte(SalesListColumns::billDate, *filter.bounds.start);
    if (filter.bounds.end)
        query.lte(SalesListColumns::billDate, *filter.bounds.end);
    documents::matchNumberOrParty(query, SalesListColumns::billNumber, filter.search, filter.partyIds);
    return query;
}

} // namespace

QCoro::Task<SalesFilter> salesFilterFor(QString companyId, QString period, QDate today, QString search)
{
    SalesFilter filter{companyId, salesPeriodBounds(period, today), search, {}};
    if (search.isEmpty())
        co_return filter;
    filter.partyIds = co_await documents::partyIdsNamed(companyId, search);
    co_return filter;
}

QCoro::Task<backend::Records> fetchSalesPage(SalesFilter filter, int from, int count)
{
    backend::Query query = salesQuery(filter, QStringLiteral("*, parties(party_name)"));
    // Nulls last, so that the (company, bill date) index gives the order.
    query.order(SalesListColumns::billDate, false, false).range(from, from + count - 1);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QCoro::Task<SalesSummary> fetchSalesSummary(SalesFilter filter)
{
    auto queryTask = salesQuery(filter, QStringLiteral("count(), total_amount.sum()")).single();
    const backend::Record row = co_await queryTask;
    co_return documents::listSummaryOf(row);
}

Money salesTotal(const backend::Records &rows)
{
    Money total;
    for (const backend::Record &row : rows)
        total += records::moneyField(row, QStringLiteral("total_amount"));
    return total;
}

QString formatSalesMoney(const QJsonValue &value)
{
    // Painted in the list: a damaged cell shows 0.00 rather than ending the paint.
    try {
        // Read to the paisa as the total reads it, so the rows add up to it.
        const Money amount = Money::tryFromStored(records::numberOf(value)).value_or(Money());
        return fmt::grouped(amount);
    } catch (const records::RecordValueError &) {
        return fmt::grouped(Money());
    }
}

QString saleCustomerName(const backend::Record &row)
{
    const QString name = records::embeddedText(row, QStringLiteral("parties"), QStringLiteral("party_name"));
    return name.isEmpty() ? QStringLiteral("Cash Sale") : name;
}

} // namespace sorvik::sales
