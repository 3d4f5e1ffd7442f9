#include "features/reports/profit_reports.h"

#include "backend/backend_client.h"
#include "core/records/record_fields.h"
#include "features/reports/profit_reads.h"
#include "features/reports/report_reads.h"
#include "features/reports/sale_totals.h"

#include <memory>
#include <optional>
#include <utility>

namespace sorvik::reports {

namespace {

const QString kProfitBillDate = QStringLiteral("bill_date");

backend::Query billsNewestFirst(const QString &table, const ReportPeriod &period, const QString &columns)
{
    backend::Query bills = periodQuery(table, period, columns);
    bills.order(kProfitBillDate, false, false).order(QStringLiteral("id"));
    return bills;
}

QCoro::Task<SourceWindow> saleProfitWindow(backend::Query bills, int offset, int count)
{
    bills.range(offset, offset + count - 1);
    auto readTask = bills.execute();
    const backend::Records rows = co_await readTask;
    QStringList ids;
    for (const backend::Record &bill : rows)
        ids.append(records::textField(bill, QStringLiteral("id")));
    auto costsTask = billCosts(ids);
    const QHash<QString, Money> costs = co_await costsTask;
    SourceWindow window;
    window.exhausted = rows.size() < count;
    for (const backend::Record &bill : rows) {
        const QString date = records::textField(bill, kProfitBillDate);
        const Money revenue = moneyOf(bill, kTotalAmount);
        const Money cost = costs.value(records::textField(bill, QStringLiteral("id")));
        window.rows.append({{date, records::textField(bill, QStringLiteral("bill_number")), QStringLiteral("Sale"),
                             revenue, cost, revenue - cost},
                            sortKeyOf(date)});
    }
    co_return window;
}

ReportRow purchaseInfoRow(const backend::Record &bill)
{
    const QString date = records::textField(bill, kProfitBillDate);
    return {{date, records::textField(bill, QStringLiteral("bill_number")), QStringLiteral("Purchase"), ReportValue(),
             moneyOf(bill, kTotalAmount), ReportValue()},
            sortKeyOf(date)};
}

// The sales profit: the period's sales less the cost of the batches sold.
// Purchases bought stock, whose cost counts when it is sold, not again here.
QCoro::Task<ReportValue> salesProfit(ReportPeriod period)
{
    auto billsTask = billGroups(period);
    const Money sales = allBills(co_await billsTask).total;
    auto costTask = costOfGoodsSold(period);
    const Money cost = co_await costTask;
    co_return sales - cost;
}

// Every sold item's quantity and revenue over all lines, by item: as many
// entries as items sold, from the kept totals.
using ItemSales = QHash<QString, SoldGroup>;

QCoro::Task<ItemSales> itemSales(QString companyId)
{
    auto soldTask = soldGroups(ReportPeriod{companyId, {}, {}}, SoldByItem);
    const QList<SoldGroup> sold = co_await soldTask;
    ItemSales byItem;
    for (const SoldGroup &group : sold) {
        if (!group.itemId.isEmpty())
            byItem.insert(group.itemId, group);
    }
    co_return byItem;
}

// One open of the report reads the sums once: the reader made for a load
// takes the sums its total read and keeps them for its later windows.
struct ItemProfitReader
{
    QString companyId;
    std::optional<ItemSales> sales;
};
struct ItemProfitShare
{
    std::weak_ptr<ItemProfitReader> waiting; // the newest reader that has not read yet
};

QCoro::Task<SourceWindow> itemProfitWindow(std::shared_ptr<ItemProfitReader> reader, int offset, int count)
{
    if (!reader->sales) {
        auto salesTask = itemSales(reader->companyId);
        reader->sales = co_await salesTask;
    }
    auto itemsTask = backend::backend()
                         .from(QStringLiteral("items"))
                         .select(QStringLiteral("id, name"))
                         .eq(QStringLiteral("company_id"), reader->companyId)
                         .order(QStringLiteral("name"))
                         .order(QStringLiteral("id"))
                         .range(offset, offset + count - 1)
                         .execute();
    const backend::Records items = co_await itemsTask;
    const ItemSales &byItem = *reader->sales;
    SourceWindow window;
    window.exhausted = items.size() < count;
    for (const backend::Record &item : items) {
        const auto found = byItem.constFind(records::textField(item, QStringLiteral("id")));
        if (found == byItem.constEnd())
            continue; // never sold
        const Money revenue = found->amount;
        const Money cost = estimatedCost(revenue);
        window.rows.append({{records::textField(item, QStringLiteral("name")), found->quantity, revenue, cost, revenue - cost}});
    }
    co_return window;
}

// Each item's profit as its row shows it, added up: one grouped read.
QCoro::Task<ReportValue> itemProfitTotal(std::shared_ptr<ItemProfitShare> share, ReportPeriod period)
{
    auto salesTask = itemSales(period.companyId);
    ItemSales sales = co_await salesTask;
    Money total;
    for (const SoldGroup &group : std::as_const(sales)) {
        const Money revenue = group.amount;
        total += revenue - estimatedCost(revenue);
    }
    if (const auto reader = share->waiting.lock(); reader && !reader->sales && reader->companyId == period.companyId)
        reader->sales = std::move(sales);
    share->waiting.reset();
    co_return total;
}

} // namespace

Money estimatedCost(Money revenue)
{
    return roundToPaisa(Exact(revenue) * Exact::fraction(3, 5));
}

ReportDefinition billWiseProfitReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Bill Wise Profit");
    report.columns = {{QStringLiteral("Date"), ValueFormat::Date},    {QStringLiteral("Bill No"), ValueFormat::Text},
                      {QStringLiteral("Type"), ValueFormat::Text},    {QStringLiteral("Revenue"), ValueFormat::Money},
                      {QStringLiteral("Cost"), ValueFormat::Money},   {QStringLiteral("Profit"), ValueFormat::Money}};
    report.totalLabel = QStringLiteral("NET PROFIT");
    report.total = salesProfit;
    report.rows = [](ReportPeriod period) {
        const backend::Query sales
            = billsNewestFirst(kSaleBills, period, QStringLiteral("id, bill_date, bill_number, total_amount"));
        const backend::Query purchases
            = billsNewestFirst(kPurchaseBills, period, QStringLiteral("id, bill_date, bill_number, total_amount"));
        return newestFirst(
            {windowedRows([sales](int offset, int count) { return saleProfitWindow(sales, offset, count); }),
             windowedRows([purchases](int offset, int count) {
                 return queryWindow(purchases, offset, count, purchaseInfoRow);
             })});
    };
    return report;
}

ReportDefinition itemWiseProfitReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Item Wise Profit & Loss");
    report.columns = {{QStringLiteral("Item"), ValueFormat::Text},
                      {QStringLiteral("Sold Qty"), ValueFormat::Quantity},
                      {QStringLiteral("Revenue"), ValueFormat::Money},
                      {QStringLiteral("Est. Cost"), ValueFormat::Money},
                      {QStringLiteral("Profit"), ValueFormat::Money}};
    report.totalLabel = QStringLiteral("TOTAL PROFIT");
    const auto share = std::make_shared<ItemProfitShare>();
    report.total = [share](ReportPeriod period) { return itemProfitTotal(share, period); };
    report.rows = [share](ReportPeriod period) {
        auto reader = std::make_shared<ItemProfitReader>(ItemProfitReader{period.companyId, std::nullopt});
        share->waiting = reader;
        return windowedRows([reader](int offset, int count) { return itemProfitWindow(reader, offset, count); });
    };
    return report;
}

} // namespace sorvik::reports
