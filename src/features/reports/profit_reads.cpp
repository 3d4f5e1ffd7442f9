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

// Lines per bill and batch read at a time for the period's bill costs.
constexpr int kCostGroupsPerRead = 5000;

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
    backend::Query groups = periodQuery(kCostLines, period,
                                        QStringLiteral("sale_bill_id, batch_id, q:quantity.sum(), f:free_quantity.sum()"));
    groups.notFilter(QStringLiteral("batch_id"), backend::FilterOp::Is, QJsonValue::Null)
        .order(QStringLiteral("sale_bill_id"))
        .order(QStringLiteral("batch_id"));
    QHash<QString, Decimal> prices;
    Money total;
    QString bill; // the bill whose lines are being added up; its lines may run on into the next window
    Exact billCost;
    for (int offset = 0;; offset += kCostGroupsPerRead) {
        backend::Query window = groups;
        window.range(offset, offset + kCostGroupsPerRead - 1);
        auto readTask = window.execute();
        const backend::Records read = co_await readTask;
        QStringList unpriced;
        for (const backend::Record &group : read) {
            const QString batch = records::textField(group, QStringLiteral("batch_id"));
            if (!prices.contains(batch))
                unpriced.append(batch);
        }
        unpriced.removeDuplicates();
        auto pricesTask = batchPrices(period.companyId, unpriced);
        prices.insert(co_await pricesTask);
        for (const backend::Record &group : read) {
            const QString groupBill = records::textField(group, QStringLiteral("sale_bill_id"));
            if (groupBill != bill) {
                total += roundToPaisa(billCost);
                bill = groupBill;
                billCost = Exact();
            }
            const Decimal units = records::decimalField(group, QStringLiteral("q"))
                                  + records::decimalField(group, QStringLiteral("f"));
            billCost = billCost
                       + Exact(units) * Exact(prices.value(records::textField(group, QStringLiteral("batch_id"))));
        }
        if (read.size() < kCostGroupsPerRead)
            break;
    }
    total += roundToPaisa(billCost);
    co_return total;
}

} // namespace sorvik::reports
