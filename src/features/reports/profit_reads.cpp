#include "features/reports/profit_reads.h"

#include "backend/backend_client.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/sale_totals.h"

#include <QJsonArray>

namespace sorvik::reports {

namespace {

const QString kCostLines = QStringLiteral("sale_bill_items");
// Ids sent in one filter.
constexpr qsizetype kCostIdsPerRead = 500;

QHash<QString, Decimal> purchasePrices(const backend::Records &batches)
{
    QHash<QString, Decimal> prices;
    for (const backend::Record &batch : batches)
        prices.insert(records::textField(batch, QStringLiteral("id")),
                      records::decimalField(batch, QStringLiteral("purchase_price")));
    return prices;
}

QCoro::Task<QHash<QString, Decimal>> batchPrices(QString companyId, QStringList ids)
{
    QHash<QString, Decimal> prices;
    for (qsizetype from = 0; from < ids.size(); from += kCostIdsPerRead) {
        auto readTask = backend::backend()
                            .from(QStringLiteral("batches"))
                            .select(QStringLiteral("id, purchase_price"))
                            .eq(QStringLiteral("company_id"), companyId)
                            .in(QStringLiteral("id"), QJsonArray::fromStringList(ids.mid(from, kCostIdsPerRead)))
                            .execute();
        const backend::Records batches = co_await readTask;
        prices.insert(purchasePrices(batches));
    }
    co_return prices;
}

// Bills whose costs are read at a time for the period's bill costs.
constexpr int kCostBillsPerRead = 2000;

} // namespace

QCoro::Task<Money> costOfGoodsSold(ReportPeriod period)
{
    auto soldTask = soldGroups(period, SoldByBatch);
    const QList<SoldGroup> sold = co_await soldTask;
    QHash<QString, Decimal> counted;
    for (const SoldGroup &group : sold) {
        if (!group.batchId.isEmpty())
            counted.insert(group.batchId, group.quantity + group.free);
    }
    auto pricesTask = batchPrices(period.companyId, counted.keys());
    const QHash<QString, Decimal> prices = co_await pricesTask;
    Exact cost;
    for (auto it = counted.cbegin(); it != counted.cend(); ++it)
        cost = cost + Exact(it.value()) * Exact(prices.value(it.key()));
    co_return roundToPaisa(cost);
}

QCoro::Task<QHash<QString, Money>> billCosts(QStringList billIds)
{
    QHash<QString, Exact> exact;
    for (qsizetype from = 0; from < billIds.size(); from += kCostIdsPerRead) {
        auto readTask = backend::backend()
                            .from(kCostLines)
                            .select(QStringLiteral("sale_bill_id, quantity, free_quantity, batches(purchase_price)"))
                            .in(QStringLiteral("sale_bill_id"), QJsonArray::fromStringList(billIds.mid(from, kCostIdsPerRead)))
                            .execute();
        const backend::Records lines = co_await readTask;
        for (const backend::Record &line : lines) {
            const QJsonValue batch = line.value(QStringLiteral("batches"));
            if (!batch.isObject())
                continue; // no batch: no cost
            const Decimal units = records::decimalField(line, QStringLiteral("quantity"))
                                  + records::decimalField(line, QStringLiteral("free_quantity"));
            const Decimal price = records::decimalField(batch.toObject(), QStringLiteral("purchase_price"));
            Exact &sum = exact[records::textField(line, QStringLiteral("sale_bill_id"))];
            sum = sum + Exact(units) * Exact(price);
        }
    }
    QHash<QString, Money> costs;
    for (auto it = exact.cbegin(); it != exact.cend(); ++it)
        costs.insert(it.key(), roundToPaisa(it.value()));
    co_return costs;
}

QCoro::Task<Money> periodBillCosts(ReportPeriod period)
{
    // In the (company, date) index's order: no sort of the period's bills per window.
    backend::Query bills = periodQuery(kSaleBills, period, QStringLiteral("id"));
    bills.order(QStringLiteral("bill_date")).order(QStringLiteral("id"));
    Money total;
    for (int offset = 0;; offset += kCostBillsPerRead) {
        backend::Query window = bills;
        window.range(offset, offset + kCostBillsPerRead - 1);
        auto readTask = window.execute();
        const backend::Records read = co_await readTask;
        QStringList ids;
        for (const backend::Record &bill : read)
            ids.append(records::textField(bill, QStringLiteral("id")));
        auto costsTask = billCosts(ids);
        const QHash<QString, Money> costs = co_await costsTask;
        for (const Money &cost : costs)
            total += cost;
        if (read.size() < kCostBillsPerRead)
            co_return total;
    }
}

} // namespace sorvik::reports
