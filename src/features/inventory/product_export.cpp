/*
 * Turns item records into the parts of a PDF table: headers, text rows, a stock total and titles,
 * plus subsets for low stock, one category or a span of creation days. The functions keep no
 * state; they read the records given and return new lists. Headers and rows are built by separate
 * calls, so both need the same business category for their columns to match. The category list and
 * the category filter go through one helper, so a name taken from the list finds the items it came
 * from.
 */
#include "features/inventory/product_export.h"

#include "core/business_category.h"
#include "core/number_format.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"
#include "core/stock_levels.h"
#include "features/inventory/items_contract.h"
#include "shared/desktop/session/app_globals.h"

#include <QDateTime>

namespace sorvik::inventory {

using Items = backend::columns::Items;

namespace {

const QString kExportUncategorized = QStringLiteral("Uncategorized");

// A exportCell as the value was stored: numbers in their shortest form, texts as
// they are, `ifMissing` for a missing or null value.
QString exportCell(
    const backend::Record &item, const QString &column, const QString &ifMissing = QStringLiteral("-"))
{
    const QJsonValue value = item.value(column);
    if (isEmptyValue(value))
        return ifMissing;
    if (value.isDouble())
        return fmt::asStored(value.toDouble());
    return textOf(value);
}

// The grouping key of exportCategories and itemsOfCategory. Changing the fallback in only one of
// them would list a group whose filter finds nothing.
QString exportCategoryOf(const backend::Record &item)
{
    return exportCell(item, Items::category, kExportUncategorized);
}

} // namespace

QStringList exportHeaders(const QString &businessCategory)
{
    const bool clothing = categoryTraits(businessCategory).sizeVariations;
    // The order here is the order exportRows fills its cells. Only the third and fourth columns
    // vary: SKU and Size with size variations, Batch and Expiry without.
    return { QStringLiteral("Product Name"), QStringLiteral("Category"),
        clothing ? QStringLiteral("SKU") : QStringLiteral("Batch"),
        clothing ? QStringLiteral("Size") : QStringLiteral("Expiry (MM/YY)"), QStringLiteral("Stock"),
        QStringLiteral("Pur. Price"), QStringLiteral("Sale Price"), QStringLiteral("HSN Code"),
        QStringLiteral("GST") };
}

QList<QStringList> exportRows(const backend::Records &items, const QString &businessCategory)
{
    const bool clothing = categoryTraits(businessCategory).sizeVariations;
    const QString rupee = QStringLiteral("\u20B9");
    QList<QStringList> rows;
    rows.reserve(items.size());
    for (const backend::Record &item : items) {
        // A missing category prints as "-" in this cell, although the category picker offers the
        // same item under "Uncategorized".
        rows.append({ exportCell(item, Items::name), exportCell(item, Items::category),
            clothing ? exportCell(item, Items::sku) : exportCell(item, Items::batchNumber),
            clothing ? exportCell(item, Items::size)
                     : AppGlobals::batchExpiryMmYy(item.value(Items::expiryDate).toVariant()),
            exportCell(item, Items::currentStock, QStringLiteral("0")),
            rupee + exportCell(item, Items::purchasePrice, QStringLiteral("0")),
            rupee + exportCell(item, Items::salePrice, QStringLiteral("0")), exportCell(item, Items::hsnCode),
            exportCell(item, Items::gstRate, QStringLiteral("0")) + QLatin1Char('%') });
    }
    return rows;
}

pdf::TableSummary exportSummary(const backend::Records &items)
{
    Decimal stock;
    for (const backend::Record &item : items)
        stock = stock + records::decimalField(item, Items::currentStock);
    pdf::TableSummary summary;
    // Only a count of exactly one takes the singular; an empty list reads "TOTAL STOCK (0
    // PRODUCTS)".
    summary.totalLabel = items.size() == 1 ? QStringLiteral("TOTAL STOCK (1 PRODUCT)")
                                           : QStringLiteral("TOTAL STOCK (%1 PRODUCTS)").arg(items.size());
    summary.totalText = stock.toText();
    return summary;
}

backend::Records lowStockItems(const backend::Records &items)
{
    backend::Records low;
    for (const backend::Record &item : items) {
        if (stock::isLowStockStored(item))
            low.append(item);
    }
    return low;
}

QStringList exportCategories(const backend::Records &items)
{
    QStringList categories;
    for (const backend::Record &item : items) {
        const QString category = exportCategoryOf(item);
        // The comparison is case-sensitive, as in itemsOfCategory, so "Food" and "food" are two
        // entries with separate items.
        if (category.isEmpty() || category == QLatin1String("-") || categories.contains(category))
            continue;
        categories.append(category);
    }
    return categories;
}

backend::Records itemsOfCategory(const backend::Records &items, const QString &category)
{
    backend::Records kept;
    for (const backend::Record &item : items) {
        if (exportCategoryOf(item) == category)
            kept.append(item);
    }
    return kept;
}

QString categoryTitle(const QString &category)
{
    return category + QStringLiteral(" Inventory Report");
}

backend::Records itemsCreatedBetween(const backend::Records &items, QDate first, QDate last)
{
    // Instants: a creation time with a zone compares as the moment it names,
    // one without as local time, like the bounds.
    const QDateTime from(first, QTime(0, 0));
    // The upper bound is the end of the last day, not its midnight, so a range of 5 March to 5
    // March still takes an item created that afternoon.
    const QDateTime to = QDateTime::fromString(rangeEndIso(last), Qt::ISODateWithMs);
    backend::Records kept;
    for (const backend::Record &item : items) {
        const QDateTime created
            = QDateTime::fromString(textOf(item.value(Items::createdAt)), Qt::ISODateWithMs);
        // A missing or unreadable time parses to an invalid QDateTime; testing that first drops
        // the item before its time is compared with the bounds.
        if (created.isValid() && created >= from && created <= to)
            kept.append(item);
    }
    return kept;
}

QString dateRangeTitle(QDate first, QDate last)
{
    return QStringLiteral("Inventory Report (") + first.toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(" to ") + last.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
}

} // namespace sorvik::inventory
