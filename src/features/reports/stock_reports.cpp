/*
 * Defines the stock reports: for each, its columns, a total, and a function that makes a reader of
 * its rows. A definition holds functions rather than data, so nothing is read until a caller runs
 * them with a period, and from that period they take the company and not the dates: the figures
 * are the stock as it stands. Item and batch rows come as ordered windows through a row maker,
 * whose cells must follow the order of the columns; categories come as one grouped read.
 */
#include "features/reports/stock_reports.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/select_list.h"
#include "core/business_category.h"
#include "core/records/record_fields.h"
#include "core/stock_value.h"
#include "features/reports/report_reads.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::reports {

using backend::columns::Batches;
using backend::columns::Items;

namespace {

const QString kStockItems = Items::table;
const QString kStockBatches = Batches::table;
const QString kItemStock = Items::currentStock;
const QString kStockValue = Items::stockValuePaise;
// Whole stocks of 5 or less are low; the threshold is fixed for this report.
constexpr int kLowStockBelow = 6;

// The company filter is shared by items and batches, so both tables must name that column alike.
backend::Query stockCompanyRows(const QString &table, const QString &companyId, const QString &columns)
{
    backend::Query query = backend::backend().from(table);
    query.select(columns).eq(Items::companyId, companyId);
    return query;
}

// Z before A, items without a name last; the id keeps windows apart.
const paging::KeyOrder kItemsByName { Items::name, false };

Decimal stockOf(const backend::Record &row, const QString &column = kItemStock)
{
    return records::decimalField(row, column);
}

// Asks the same function as the balance sheet, rather than adding up the rows read so far.
QCoro::Task<ReportValue> stockValueTotal(ReportPeriod period)
{
    auto valueTask = stock::loadStockValue(period.companyId);
    co_return co_await valueTask;
}

// The company's items Z to A with the columns asked (and "id", "name"):
// each row's last cell is the item's kept stock value, its one value.
RowReader valuedItemRows(const QString &companyId, const QString &columns, RowMaker toRow)
{
    return orderedRows(stockCompanyRows(kStockItems, companyId, columns), kItemsByName, toRow);
}

// Cells in the order of stockSummaryReport()'s columns. An empty category gets a word here, as
// stockByCategoryReport() groups it under the same one.
ReportRow stockSummaryRow(const backend::Record &item)
{
    const QString category = records::textField(item, Items::category);
    return { { records::textField(item, Items::name),
        category.isEmpty() ? QStringLiteral("Uncategorized") : category, wholeRounded(stockOf(item)),
        paiseOf(item, kStockValue) } };
}

// Unlike the summary, an empty category stays without a value, which the table shows as "-".
ReportRow itemDetailRow(const backend::Record &item)
{
    const QString category = records::textField(item, Items::category);
    return { { records::textField(item, Items::name), category.isEmpty() ? ReportValue() : category,
        wholeRounded(stockOf(item)), moneyOf(item, Items::purchasePrice), paiseOf(item, kStockValue) } };
}

// Cuts rather than rounds, to agree with lowStockItems(): 5.9 passes its filter and shows as 5,
// where rounding would show 6. A stock of 0.4 becomes 0 and reads "Out of Stock", as does a
// negative one.
ReportRow lowStockRow(const backend::Record &item)
{
    const Decimal stock = wholeCut(stockOf(item));
    return { { records::textField(item, Items::name), stock,
        stock > Decimal() ? QStringLiteral("Low") : QStringLiteral("Out of Stock") } };
}

// Items whose whole stock is 5 or less; an item without a stock has none.
backend::Query lowStockItems(const QString &companyId, const QString &columns)
{
    backend::Query items = stockCompanyRows(kStockItems, companyId, columns);
    backend::Filter below { kItemStock, backend::FilterOp::Lt, kLowStockBelow, false, {} };
    // A null stock doesn't pass a less-than test, so such items need a condition of their own.
    backend::Filter none { kItemStock, backend::FilterOp::Is, QJsonValue::Null, false, {} };
    items.anyOf({ below, none });
    return items;
}

// Owns its query, which has to last while the count is awaited.
QCoro::Task<ReportValue> stockCountOf(backend::Query query)
{
    auto countTask = query.count();
    const qint64 count = co_await countTask;
    co_return count;
}

// The categories' sums, one grouped read (a company has few categories):
// items without a category, or with an empty one, share "Uncategorized".
QCoro::Task<SourceWindow> categoryWindow(ReportPeriod period, int offset, int count)
{
    SourceWindow window;
    // One read brings the lot, so the first answer is also the last and a later offset gets no
    // rows.
    window.exhausted = true;
    if (offset > 0)
        co_return window;
    backend::Query groups = stockCompanyRows(kStockItems, period.companyId,
        backend::selectList({ Items::category, backend::rowCount(QStringLiteral("products")),
            backend::summed(kItemStock, QStringLiteral("stock")),
            backend::summed(kStockValue, QStringLiteral("value")) }));
    // The merge below looks at the first row alone, so the null and the empty category have to
    // come before the named ones.
    groups.order(Items::category, true, true);
    auto readTask = groups.execute();
    const backend::Records rows = co_await readTask;
    Q_UNUSED(count);
    for (const backend::Record &group : rows) {
        QString category = records::textField(group, Items::category);
        const qint64 products = qRound64(records::numberField(group, QStringLiteral("products")));
        const Decimal stock = stockOf(group, QStringLiteral("stock"));
        const Money value = paiseOf(group, QStringLiteral("value"));
        // A null and an empty category arrive as two groups. With 3 products and stock 10 in one
        // and 2 products and stock 4.5 in the other, the single row holds 5 and 14.5.
        if (category.isEmpty() && !window.rows.isEmpty()
            && std::get<QString>(window.rows.first().cells.first()) == QStringLiteral("Uncategorized")) {
            ReportRow &merged = window.rows.first();
            // std::get throws on another type, so the types here must match those appended below.
            merged.cells[1] = std::get<qint64>(merged.cells[1]) + products;
            merged.cells[2] = std::get<Decimal>(merged.cells[2]) + stock;
            merged.cells[3] = std::get<Money>(merged.cells[3]) + value;
            continue;
        }
        if (category.isEmpty())
            category = QStringLiteral("Uncategorized");
        window.rows.append({ { category, products, stock, value } });
    }
    co_return window;
}

// Embedded item columns, "Unknown" / "-" for an item that is gone.
QString itemText(const backend::Record &batch, const QString &column, const QString &ifNone)
{
    // The fallback serves an item that is there but has this field empty as well.
    const QString text = records::embeddedText(batch, kStockItems, column);
    return text.isEmpty() ? ifNone : text;
}

// Stock is given as kept, neither rounded nor cut, unlike the item reports.
ReportRow batchRow(const backend::Record &batch)
{
    const QString number = records::textField(batch, Batches::batchNo);
    return { { itemText(batch, Items::name, QStringLiteral("Unknown")),
        number.isEmpty() ? ReportValue() : number, stockOf(batch, Batches::batchStock),
        AppGlobals::batchExpiryMmYy(
            batch.value(Batches::expiryDate).toVariant(), QStringLiteral("No Expiry")) } };
}

// The clothing counterpart of batchRow(); its four cells follow the clothing columns in
// batchReport().
ReportRow variationRow(const backend::Record &batch)
{
    return { { itemText(batch, Items::name, QStringLiteral("Unknown")),
        itemText(batch, Items::sku, QStringLiteral("-")), itemText(batch, Items::size, QStringLiteral("-")),
        stockOf(batch, Batches::batchStock) } };
}

} // namespace

// Rounds halves away from zero: 2.5 gives 3 and −2.5 gives −3. Integer division cuts towards zero,
// so the half has to carry the stock's sign; adding it to −2.6 would give −2.1 and then −2.
Decimal wholeRounded(Decimal stock)
{
    const std::int64_t half = Decimal::kScale / 2;
    const std::int64_t units = stock.units();
    return Decimal::fromInt((units >= 0 ? units + half : units - half) / Decimal::kScale);
}

// Drops the fraction towards zero: 5.9 gives 5 and −0.5 gives 0.
Decimal wholeCut(Decimal stock)
{
    return Decimal::fromInt(stock.units() / Decimal::kScale);
}

ReportDefinition stockSummaryReport(const QString &title)
{
    ReportDefinition report;
    report.title = title;
    report.columns = { { QStringLiteral("Product Name"), ValueFormat::Text },
        { QStringLiteral("Category"), ValueFormat::Text },
        { QStringLiteral("Stock Qty"), ValueFormat::Quantity },
        { QStringLiteral("Stock Value"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("TOTAL STOCK VALUE");
    report.total = stockValueTotal;
    report.rows = [](ReportPeriod period) {
        return valuedItemRows(period.companyId,
            backend::selectList({ Items::id, Items::name, Items::category, kItemStock, kStockValue }),
            stockSummaryRow);
    };
    return report;
}

// Total and rows start from the same lowStockItems() filter, so the count matches the full list.
ReportDefinition lowStockReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Low Stock Summary Report");
    report.columns = { { QStringLiteral("Product Name"), ValueFormat::Text },
        { QStringLiteral("Current Stock"), ValueFormat::Quantity },
        { QStringLiteral("Status"), ValueFormat::Text } };
    report.totalLabel = QStringLiteral("ITEMS LOW ON STOCK");
    report.totalFormat = ValueFormat::Count;
    report.total
        = [](ReportPeriod period) { return stockCountOf(lowStockItems(period.companyId, Items::id)); };
    report.rows = [](ReportPeriod period) {
        // The highest listed stock first, items without one last.
        return orderedRows(
            lowStockItems(period.companyId, backend::selectList({ Items::id, Items::name, kItemStock })),
            { kItemStock, false }, lowStockRow);
    };
    return report;
}

// Value is the figure kept on the item, not stock times purchase price, so a row's cells needn't
// multiply out.
ReportDefinition itemDetailReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Item Detail Report");
    report.columns = { { QStringLiteral("Product"), ValueFormat::Text },
        { QStringLiteral("Category"), ValueFormat::Text }, { QStringLiteral("Stock"), ValueFormat::Quantity },
        { QStringLiteral("Purchase Price"), ValueFormat::Money },
        { QStringLiteral("Value"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("TOTAL VALUE");
    report.total = stockValueTotal;
    report.rows = [](ReportPeriod period) {
        return valuedItemRows(period.companyId,
            backend::selectList(
                { Items::id, Items::name, Items::category, kItemStock, Items::purchasePrice, kStockValue }),
            itemDetailRow);
    };
    return report;
}

ReportDefinition stockByCategoryReport(const QString &title)
{
    ReportDefinition report;
    report.title = title;
    report.columns = { { QStringLiteral("Category"), ValueFormat::Text },
        { QStringLiteral("Products"), ValueFormat::Count },
        { QStringLiteral("Total Stock"), ValueFormat::Quantity },
        { QStringLiteral("Stock Value"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("TOTAL VALUE");
    report.total = stockValueTotal;
    // Read by offset, as grouped rows carry no id to tell windows apart. The period is copied,
    // since the reader outlives this call.
    report.rows = [](ReportPeriod period) {
        return windowedRows(
            [period](int offset, int count) { return categoryWindow(period, offset, count); });
    };
    return report;
}

ReportDefinition batchReport(const QString &title, const QString &businessCategory)
{
    // Chosen once: this flag sets the columns, the total's label and the row maker, which have to
    // change together.
    const bool clothing = categoryTraits(businessCategory).sizeVariations;
    ReportDefinition report;
    report.title = title;
    if (clothing) {
        report.columns = { { QStringLiteral("Item Name"), ValueFormat::Text },
            { QStringLiteral("SKU"), ValueFormat::Text }, { QStringLiteral("Size"), ValueFormat::Text },
            { QStringLiteral("Stock"), ValueFormat::Quantity } };
    } else {
        report.columns = { { QStringLiteral("Item Name"), ValueFormat::Text },
            { QStringLiteral("Batch No"), ValueFormat::Text },
            { QStringLiteral("Stock"), ValueFormat::Quantity },
            { QStringLiteral("Expiry (MM/YY)"), ValueFormat::Text } };
    }
    report.totalLabel = clothing ? QStringLiteral("TOTAL ITEMS") : QStringLiteral("TOTAL BATCHES");
    report.totalFormat = ValueFormat::Count;
    // Counts the batches themselves, with no filter on stock, so empty ones are included.
    report.total = [](ReportPeriod period) {
        return stockCountOf(stockCompanyRows(kStockBatches, period.companyId, Batches::id));
    };
    // Captured by value, as the function runs after batchReport() has returned.
    report.rows = [clothing](ReportPeriod period) {
        // An item's batches together, oldest first.
        const backend::Query batches = stockCompanyRows(kStockBatches, period.companyId,
            backend::selectList({ Batches::id, Batches::createdAt, Batches::itemId, Batches::batchNo,
                Batches::batchStock, Batches::expiryDate,
                backend::embedded(kStockItems, { Items::name, Items::sku, Items::size }) }));
        // One select serves both row makers, so it carries the batch number and expiry as well as
        // the SKU and size.
        return orderedRows(batches, { Batches::createdAt, true }, clothing ? variationRow : batchRow);
    };
    return report;
}

} // namespace sorvik::reports
