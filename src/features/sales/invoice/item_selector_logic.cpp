#include "features/sales/invoice/item_selector_logic.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"

#include "core/app_globals.h"
#include "core/business_category.h"
#include "core/documents/document_totals.h"
#include "core/documents/line_checks.h"
#include "core/number_format.h"
#include "core/records/item.h"
#include "core/records/record_fields.h"
#include "features/sales/invoice/sale_editor_loader.h"

namespace sorvik::sales {

QString productName(const QJsonObject &item)
{
    return records::optionalText(item.value(backend::columns::Items::name)).value_or(QString());
}

QList<ProductOption> searchProductOptions(const QList<QJsonObject> &items, const QString &text)
{
    QStringList searchNames;
    searchNames.reserve(items.size());
    for (const QJsonObject &item : items)
        searchNames.append(productSearchName(item));
    return searchProductOptions(items, searchNames, text);
}

QList<ProductOption> searchProductOptions(
    const QList<QJsonObject> &items, const QStringList &searchNames, const QString &text)
{
    QList<ProductOption> options;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return options;
    const QString needle = typed.toLower();
    bool exact = false;
    for (qsizetype i = 0; i < items.size() && i < searchNames.size(); ++i) {
        const QString &name = searchNames.at(i);
        if (name.contains(needle))
            options.append(ProductOption { items.at(i), productName(items.at(i)), false });
        if (name == needle)
            exact = true;
    }
    if (!exact)
        options.append(ProductOption { std::nullopt, typed, true });
    return options;
}

QString productSearchName(const QJsonObject &item)
{
    return productName(item).toLower();
}

StockTag productStockTag(const QJsonObject &item)
{
    const double stock = records::numberOf(item.value(backend::columns::Items::currentStock));
    return StockTag { QStringLiteral("Qty: ") + fmt::fixed0(stock), stock <= 0 };
}

bool takesNewestBatch(const QString &businessCategory)
{
    return categoryTraits(businessCategory).newestBatchWhenSelling;
}

QString batchLabel(const QJsonObject &batch, const QString &businessCategory)
{
    QString label = records::optionalText(batch.value(backend::columns::Batches::batchNo))
                        .value_or(QStringLiteral("null"))
        + QStringLiteral(" (Stock: ")
        + records::optionalText(batch.value(backend::columns::Batches::batchStock))
              .value_or(QStringLiteral("null"))
        + QLatin1Char(')');
    if (categoryTraits(businessCategory).sizeVariations) {
        const auto size = records::optionalText(batch.value(backend::columns::Batches::size));
        label += QStringLiteral(" | ") + size.value_or(QStringLiteral("Free Size"));
        const auto color = records::optionalText(batch.value(backend::columns::Batches::color));
        if (color && !color->isEmpty())
            label += QStringLiteral(", ") + *color;
        return label;
    }
    const QJsonValue expiry = batch.value(backend::columns::Batches::expiryDate);
    if (!expiry.isNull() && !expiry.isUndefined())
        label += QStringLiteral(" | Exp: ") + AppGlobals::batchExpiryMmYy(expiry.toVariant());
    return label;
}

QString meatShopTotalStock(const QList<QJsonObject> &batches)
{
    if (batches.isEmpty())
        return QString();
    // Summed exactly: batches of 0.1 and 0.2 kg make 0.3, not 0.30000000000000004.
    Decimal total;
    for (const QJsonObject &batch : batches)
        total = total + records::decimalField(batch, backend::columns::Batches::batchStock);
    return QStringLiteral("Total Stock: ") + fmt::plainDecimal(total);
}

QString batchPriceText(const QJsonObject &batch)
{
    return records::optionalText(batch.value(backend::columns::Batches::salePrice))
        .value_or(QStringLiteral("0"));
}

QString itemOwnStock(const QJsonObject &item)
{
    return QStringLiteral("Total Stock: ")
        + fmt::plainDecimal(records::decimalField(item, backend::columns::Items::currentStock));
}

QString itemPriceText(const QJsonObject &item)
{
    return records::optionalText(item.value(backend::columns::Items::salePrice)).value_or(QString());
}

ItemSelectionResult buildSelectedLine(const ItemSelection &s)
{
    ItemSelectionResult result;
    if (!s.product) {
        result.problem = QStringLiteral("Please search and select a product first.");
        return result;
    }
    const bool meatShop = takesNewestBatch(s.businessCategory);
    // A product known to have no batches sells from its own stock.
    const bool batchless = s.batchesRead && s.batches.isEmpty();
    if (!meatShop && !s.selectedBatch && !batchless) {
        result.problem = QStringLiteral("Please select a batch for this product.");
        return result;
    }

    std::optional<QJsonObject> batch = s.selectedBatch;
    if (!batch && meatShop && !s.batches.isEmpty())
        batch = s.batches.first();

    const QJsonObject &product = *s.product;
    SaleItemRow line;
    line.itemId = records::optionalText(product.value(QStringLiteral("id"))).value_or(QString());
    line.itemName = productName(product);
    line.sku = records::optionalText(product.value(backend::columns::Items::sku));
    line.size = records::optionalText(product.value(backend::columns::Items::size));
    const QString typedHsn = s.hsnText.trimmed();
    line.hsn = !typedHsn.isEmpty() ? typedHsn : records::itemHsn(product).value_or(QStringLiteral("-"));
    line.gstRate = s.gstRate;
    if (batch) {
        line.batchId = records::optionalText(batch->value(QStringLiteral("id")));
        line.batchNo = records::optionalText(batch->value(backend::columns::Batches::batchNo));
        line.expiryDate = records::optionalText(batch->value(backend::columns::Batches::expiryDate));
        line.mrp = records::decimalField(*batch, backend::columns::Batches::mrp);
    }
    const documents::LineFiguresReading typed
        = documents::readInvoiceLine(s.paidText, s.freeText, s.priceText);
    if (!typed.figures) {
        result.problem = typed.problem;
        return result;
    }
    line.quantity = typed.figures->paid;
    line.freeQuantity = typed.figures->free;
    line.salePrice = typed.figures->price;
    line.totalPrice = documents::lineTotal(typed.figures->paid, typed.figures->price);

    const std::optional<Decimal> stock = batch
        ? records::optionalDecimalField(*batch, backend::columns::Batches::batchStock)
        : batchless ? records::optionalDecimalField(product, backend::columns::Items::currentStock)
                    : std::nullopt;
    if (stock)
        result.overStock = line.quantity + line.freeQuantity > *stock;
    result.line = line;
    return result;
}

} // namespace sorvik::sales
