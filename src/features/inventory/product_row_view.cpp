/*
 * Maps an item record and the business category to the texts and colours of one product row.
 * productRowView gathers the parts and leaves the second line to a helper that picks by category
 * traits. The stock colours are chosen from the same low flag the view carries, so they cannot
 * disagree with it.
 */
#include "features/inventory/product_row_view.h"

#include "core/business_category.h"
#include "core/number_format.h"
#include "core/stock_levels.h"
#include "features/inventory/items_contract.h"

namespace sorvik::inventory {

using Items = backend::columns::Items;

namespace {

// Weight and unit win over size variations, and the HSN line is the fallback. With weightAndUnit
// set, a missing weight and the unit "kg" give "- kg".
QString detailLine(const backend::Record &item, const QString &businessCategory)
{
    if (categoryTraits(businessCategory).weightAndUnit) {
        const QJsonValue weight = item.value(Items::weight);
        const QString weightText = isEmptyValue(weight) ? QStringLiteral("-") : textOf(weight);
        return weightText + QLatin1Char(' ') + textOf(item.value(Items::unit));
    }
    if (categoryTraits(businessCategory).sizeVariations) {
        const QString sku = textOf(item.value(Items::sku));
        // An item without a SKU falls through to its HSN line.
        if (!sku.isEmpty())
            return QStringLiteral("SKU: ") + sku;
    }
    const QJsonValue hsn = item.value(Items::hsnCode);
    return QStringLiteral("HSN: ") + (isEmptyValue(hsn) ? QStringLiteral("N/A") : textOf(hsn));
}

} // namespace

ProductRowView productRowView(const backend::Record &item, const QString &businessCategory)
{
    ProductRowView view;
    const QJsonValue name = item.value(Items::name);
    view.name = isEmptyValue(name) ? QStringLiteral("Unknown") : textOf(name);
    view.detailLine = detailLine(item, businessCategory);
    view.priceText = fmt::rupees2(numberOf(item.value(Items::salePrice), 0));
    view.stockText = stock::stockLabel(item);
    view.lowStock = stock::isLowStock(item);
    view.stockColor = view.lowStock ? rowColors::lowStock : rowColors::inStock;
    view.stockBackground = view.lowStock ? rowColors::lowStockBackground : rowColors::inStockBackground;
    return view;
}

const ProductCardColors &productCardColors()
{
    // Filled by position, so the values must follow the field order of ProductCardColors; all are
    // colours, and a swap would still compile.
    static const ProductCardColors colors { theme::card, theme::greenMist, theme::lavender25, theme::border,
        theme::green50, theme::green800, theme::purple800, theme::grey666 };
    return colors;
}

bool isCustomerCategory(const backend::Record &item)
{
    return !textOf(item.value(Items::category)).isEmpty();
}

} // namespace sorvik::inventory
