#include "features/purchases/list/purchase_list_logic.h"

#include "backend/backend_client.h"
#include "core/documents/document_list_reads.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

PurchasePeriodBounds purchasePeriodBounds(const QString &period, QDate today)
{
    const auto range = periodRange(period, today);
    if (!range)
        return {};
    return {rangeStartIso(range->start), rangeEndIso(range->end)};
}

namespace {

backend::Query purchaseQuery(const PurchaseFilter &filter, const QString &columns)
{
    backend::Query query = backend::backend().from(QStringLiteral("purchase_bills"));
    query.select(columns).eq(QStringLiteral("company_id"), filter.companyId);
    if (filter.bounds.start)
        query.gte(QStringLiteral("bill_date"), *filter.bounds.start);
    if (filter.bounds.end)
        query.lte(QStringLiteral("bill_date"), *filter.bounds.end);
    documents::matchNumberOrParty(query, QStringLiteral("bill_number"), filter.search, filter.partyIds);
    return query;
}

} // namespace

QCoro::Task<PurchaseFilter> purchaseFilterFor(QString companyId, QString period, QDate today, QString search)
{
    PurchaseFilter filter{companyId, purchasePeriodBounds(period, today), search, {}};
    if (search.isEmpty())
        co_return filter;
    filter.partyIds = co_await documents::partyIdsNamed(companyId, search);
    co_return filter;
}

QCoro::Task<backend::Records> fetchPurchasePage(PurchaseFilter filter, int from, int count)
{
    backend::Query query = purchaseQuery(filter, QStringLiteral("*, parties(party_name)"));
    query.order(QStringLiteral("bill_date"), false, false).range(from, from + count - 1);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QCoro::Task<PurchaseSummary> fetchPurchaseSummary(PurchaseFilter filter)
{
    auto queryTask = purchaseQuery(filter, QStringLiteral("count(), total_amount.sum()")).single();
    const backend::Record row = co_await queryTask;
    co_return documents::listSummaryOf(row);
}

QString billCountText(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" bill") : QStringLiteral(" bills"));
}

QString purchaseBillLine(const backend::Record &bill)
{
    QString number = records::textOf(bill.value(QStringLiteral("bill_number")));
    if (number.isEmpty())
        number = QStringLiteral("N/A");
    return QStringLiteral("Bill: ") + number + QStringLiteral(" • ")
        + records::datePart(bill.value(QStringLiteral("bill_date")));
}

} // namespace sorvik::purchases
