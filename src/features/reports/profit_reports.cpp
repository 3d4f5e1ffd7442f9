#include "features/reports/profit_reports.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/kept_totals/party_profit_totals.h"
#include "core/kept_totals/sale_totals.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"

#include <memory>
#include <optional>
#include <utility>

namespace sorvik::reports {

using backend::columns::Items;
using backend::columns::SaleBills;
using backend::columns::SalesReturns;

namespace {

const QString kProfitBillDate = SaleBills::billDate;

// The documents a profit row is made of: sales as they are, credit notes
// taking back their revenue (without tax) and the cost of the goods they
// put back, a row of negative figures. Each document's cost is the one
// kept on it, rounded per document.
struct ProfitSource
{
    QString dateColumn;
    QString numberColumn;
    QString costColumn;
    QString type;
    bool takesBack;
};

ReportRow profitRow(const ProfitSource &source, const backend::Record &document)
{
    const QString date = records::textField(document, source.dateColumn);
    kept::ProfitFigures figures { moneyOf(document, kTotalAmount), moneyOf(document, SaleBills::taxAmount),
        moneyOf(document, source.costColumn) };
    Money revenue = figures.revenue();
    Money cost = figures.cost;
    if (source.takesBack) {
        revenue = -revenue;
        cost = -cost;
    }
    return { { date, records::textField(document, source.numberColumn), source.type, revenue, cost,
                 revenue - cost },
        sortKeyOf(date) };
}

QCoro::Task<ReportRows> profitRows(ProfitSource source, backend::Records documents)
{
    ReportRows rows;
    rows.reserve(documents.size());
    for (const backend::Record &document : documents)
        rows.append(profitRow(source, document));
    co_return rows;
}

RowReader profitRowsOf(ProfitSource source, backend::Query documents)
{
    const QString dateColumn = source.dateColumn;
    return newestFirstRows(std::move(documents), dateColumn,
        PageRows([source](backend::Records page) { return profitRows(source, std::move(page)); }));
}

// A debit note, as a purchase, is shown for information: what it took off the bills.
ReportRow debitNoteInfoRow(const backend::Record &note)
{
    const QString date = returnDateOf(note);
    return { { date, returnNumberOf(note), debitNotes().type, ReportValue(), -moneyOf(note, kTotalAmount),
                 ReportValue() },
        sortKeyOf(date) };
}

ReportRow purchaseInfoRow(const backend::Record &bill)
{
    const QString date = records::textField(bill, kProfitBillDate);
    return { { date, records::textField(bill, SaleBills::billNumber), QStringLiteral("Purchase"),
                 ReportValue(), moneyOf(bill, kTotalAmount), ReportValue() },
        sortKeyOf(date) };
}

// The sales profit as the rows show it: each bill's revenue less its cost
// rounded per bill, less the same of each credit note. Purchases bought
// stock, whose cost counts when it is sold, not again here.
QCoro::Task<ReportValue> salesProfit(ReportPeriod period)
{
    auto billsTask = kept::periodProfitFigures(kept::invoiceProfits(), period);
    const kept::ProfitFigures bills = co_await billsTask;
    auto notesTask = kept::periodProfitFigures(kept::creditNoteProfits(), period);
    const kept::ProfitFigures notes = co_await notesTask;
    co_return bills.profit() - notes.profit();
}

// Every sold item's quantity and revenue over all lines, by item: as many
// entries as items sold, from the kept totals.
using ItemSales = QHash<QString, kept::SoldGroup>;

// Credit notes take back their items' quantity and amount. An item whose
// sales all went (deleted, or returned in full) adds up to nothing and has
// no row: the kept totals keep its group at zero.
QCoro::Task<ItemSales> itemSales(QString companyId)
{
    auto soldTask = kept::soldByItem(companyId);
    const QList<kept::SoldGroup> sold = co_await soldTask;
    ItemSales byItem;
    for (const kept::SoldGroup &group : sold) {
        if (!group.itemId.isEmpty())
            byItem.insert(group.itemId, group);
    }
    auto returnedTask = kept::returnedByItem(companyId);
    const QList<kept::SoldGroup> returned = co_await returnedTask;
    for (const kept::SoldGroup &group : returned) {
        if (group.itemId.isEmpty())
            continue;
        kept::SoldGroup &item = byItem[group.itemId];
        item.itemId = group.itemId;
        item.quantity = item.quantity - group.quantity;
        item.amount -= group.amount;
    }
    for (auto it = byItem.begin(); it != byItem.end();) {
        if (it->quantity.isZero() && it->free.isZero() && it->amount.isZero())
            it = byItem.erase(it);
        else
            ++it;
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

// One page of items, A to Z: the rows of those sold.
QCoro::Task<ReportRows> itemProfitRows(std::shared_ptr<ItemProfitReader> reader, backend::Records items)
{
    if (!reader->sales) {
        auto salesTask = itemSales(reader->companyId);
        reader->sales = co_await salesTask;
    }
    const ItemSales &byItem = *reader->sales;
    ReportRows rows;
    for (const backend::Record &item : items) {
        const auto found = byItem.constFind(records::textField(item, QStringLiteral("id")));
        if (found == byItem.constEnd())
            continue; // never sold
        const Money revenue = found->amount;
        const Money cost = estimatedCost(revenue);
        rows.append(
            { { records::textField(item, Items::name), found->quantity, revenue, cost, revenue - cost } });
    }
    co_return rows;
}

// Each item's profit as its row shows it, added up: one grouped read.
QCoro::Task<ReportValue> itemProfitTotal(std::shared_ptr<ItemProfitShare> share, ReportPeriod period)
{
    auto salesTask = itemSales(period.companyId);
    ItemSales sales = co_await salesTask;
    Money total;
    for (const kept::SoldGroup &group : std::as_const(sales)) {
        const Money revenue = group.amount;
        total += revenue - estimatedCost(revenue);
    }
    if (const auto reader = share->waiting.lock();
        reader && !reader->sales && reader->companyId == period.companyId)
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
    report.columns = { { QStringLiteral("Date"), ValueFormat::Date },
        { QStringLiteral("Bill No"), ValueFormat::Text }, { QStringLiteral("Type"), ValueFormat::Text },
        { QStringLiteral("Revenue"), ValueFormat::Money }, { QStringLiteral("Cost"), ValueFormat::Money },
        { QStringLiteral("Profit"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("NET PROFIT");
    report.total = salesProfit;
    report.rows = [](ReportPeriod period) {
        // Purchase bills and debit notes name their columns as sale bills and credit notes do.
        const QStringList bills { SaleBills::id, kProfitBillDate, SaleBills::billNumber, kTotalAmount };
        const QStringList notes { SalesReturns::id, SalesReturns::returnDate, SalesReturns::returnNumber,
            SalesReturns::totalAmount };
        const backend::Query sales = periodQuery(kSaleBills, period,
            backend::selectList(bills + QStringList { SaleBills::taxAmount, SaleBills::costAmount }));
        const backend::Query purchases = periodQuery(kPurchaseBills, period, backend::selectList(bills));
        const backend::Query credits = returnsQuery(creditNotes(), period,
            backend::selectList(notes + QStringList { SalesReturns::taxAmount, SalesReturns::costAmount }));
        const backend::Query debits = returnsQuery(debitNotes(), period, backend::selectList(notes));
        return newestFirst({ profitRowsOf({ SaleBills::billDate, SaleBills::billNumber, SaleBills::costAmount,
                                              QStringLiteral("Sale"), false },
                                 sales),
            profitRowsOf({ SalesReturns::returnDate, SalesReturns::returnNumber, SalesReturns::costAmount,
                             creditNotes().type, true },
                credits),
            newestFirstRows(purchases, kProfitBillDate, purchaseInfoRow),
            noteRows(debits, debitNoteInfoRow) });
    };
    return report;
}

ReportDefinition itemWiseProfitReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Item Wise Profit & Loss");
    report.columns = { { QStringLiteral("Item"), ValueFormat::Text },
        { QStringLiteral("Sold Qty"), ValueFormat::Quantity },
        { QStringLiteral("Revenue"), ValueFormat::Money },
        { QStringLiteral("Est. Cost"), ValueFormat::Money },
        { QStringLiteral("Profit"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("TOTAL PROFIT");
    const auto share = std::make_shared<ItemProfitShare>();
    report.total = [share](ReportPeriod period) { return itemProfitTotal(share, period); };
    report.rows = [share](ReportPeriod period) {
        auto reader = std::make_shared<ItemProfitReader>(ItemProfitReader { period.companyId, std::nullopt });
        share->waiting = reader;
        backend::Query items = backend::backend().from(Items::table);
        items.select(backend::selectList({ Items::id, Items::name })).eq(Items::companyId, period.companyId);
        return orderedRows(items, { Items::name, true },
            PageRows([reader](backend::Records page) { return itemProfitRows(reader, std::move(page)); }));
    };
    return report;
}

} // namespace sorvik::reports
