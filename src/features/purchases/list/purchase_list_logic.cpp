#include "features/purchases/list/purchase_list_logic.h"

#include "backend/backend_client.h"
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
    if (!filter.search.isEmpty()) {
        backend::Filter byNumber;
        byNumber.column = QStringLiteral("bill_number");
        byNumber.op = backend::FilterOp::ILike;
        byNumber.value = backend::containsPattern(filter.search);
        QList<backend::Filter> either{byNumber};
        if (!filter.partyIds.isEmpty()) {
            backend::Filter byParty;
            byParty.column = QStringLiteral("party_id");
            byParty.op = backend::FilterOp::In;
            byParty.value = filter.partyIds;
            either.append(byParty);
        }
        query.anyOf(either);
    }
    return query;
}

} // namespace

QCoro::Task<PurchaseFilter> purchaseFilterFor(QString companyId, QString period, QDate today, QString search)
{
    PurchaseFilter filter{companyId, purchasePeriodBounds(period, today), search, {}};
    if (search.isEmpty())
        co_return filter;
    // Parties are few beside the bills: their ids stand in for a join.
    auto partiesTask = backend::backend()
                           .from(QStringLiteral("parties"))
                           .select(QStringLiteral("id"))
                           .eq(QStringLiteral("company_id"), companyId)
                           .ilike(QStringLiteral("party_name"), backend::containsPattern(search))
                           .execute();
    const backend::Records parties = co_await partiesTask;
    for (const backend::Record &party : parties)
        filter.partyIds.append(party.value(QStringLiteral("id")));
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
    PurchaseSummary summary;
    summary.count = row.value(QStringLiteral("count")).toInteger();
    const QJsonValue sum = row.value(QStringLiteral("sum"));
    if (!sum.isNull() && !sum.isUndefined())
        summary.total = Money::tryFromStored(records::numberOf(sum)).value_or(Money());
    co_return summary;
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
