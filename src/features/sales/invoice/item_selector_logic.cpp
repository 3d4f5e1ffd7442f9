/*
 * Turns the stored items and batches and the user's typing into what the product sheet shows, and
 * finally into one invoice line. The functions keep nothing between calls: search yields options,
 * the label and price helpers yield texts, and buildSelectedLine takes the whole selection and
 * gives back either a line or a message. The business category decides whether a batch is taken
 * automatically and what its label says.
 */
#include "features/sales/invoice/item_selector_logic.h"

#include "core/business_category.h"
#include "core/documents/document_totals.h"
#include "core/documents/line_checks.h"
#include "core/number_format.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::sales {

QList<ProductOption> searchProductOptions(const QList<records::Item> &items, const QString &text)
{
    QStringList searchNames;
    searchNames.reserve(items.size());
    for (const records::Item &item : items)
        searchNames.append(productSearchName(item));
    return searchProductOptions(items, searchNames, text);
}

// Both lists are walked by the same index, so a name must sit at its item's position. Typing
// "Rice" over "Rice" and "Basmati Rice" gives both items and no new-product option, since one name
// equals the text; typing "ric" gives both, then the offer to create "ric".
QList<ProductOption> searchProductOptions(
    const QList<records::Item> &items, const QStringList &searchNames, const QString &text)
{
    QList<ProductOption> options;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return options;
    const QString needle = typed.toLower();
    bool exact = false;
    // Stopping at the shorter list keeps a missing folded name from being read out of range.
    for (qsizetype i = 0; i < items.size() && i < searchNames.size(); ++i) {
        const QString &name = searchNames.at(i);
        if (name.contains(needle))
            options.append(ProductOption { items.at(i), items.at(i).name, false });
        if (name == needle)
            exact = true;
    }
    // The offer keeps the typed capitals, as this text becomes the new product's name; only the
    // comparison uses the lower-cased form.
    if (!exact)
        options.append(ProductOption { std::nullopt, typed, true });
    return options;
}

QString productSearchName(const records::Item &item)
{
    return item.name.toLower();
}

StockTag productStockTag(const records::Item &item)
{
    return StockTag { QStringLiteral("Qty: ") + fmt::fixed0(item.currentStock.toStored()),
        item.currentStock <= Decimal() };
}

bool takesNewestBatch(const QString &businessCategory)
{
    return categoryTraits(businessCategory).newestBatchWhenSelling;
}

// With size variations, a batch "B1" without a size and with the colour Red ends in " | Free Size,
// Red", and its expiry is left out. Other categories show the expiry when there is one.
QString batchLabel(const records::Batch &batch, const QString &businessCategory)
{
    QString label
        = batch.batchNo + QStringLiteral(" (Stock: ") + batch.batchStock.toText() + QLatin1Char(')');
    if (categoryTraits(businessCategory).sizeVariations) {
        label += QStringLiteral(" | ") + batch.size.value_or(QStringLiteral("Free Size"));
        if (batch.color && !batch.color->isEmpty())
            label += QStringLiteral(", ") + *batch.color;
        return label;
    }
    if (batch.expiryDate)
        label += QStringLiteral(" | Exp: ") + AppGlobals::batchExpiryMmYy(*batch.expiryDate);
    return label;
}

QString meatShopTotalStock(const QList<records::Batch> &batches)
{
    if (batches.isEmpty())
        return QString();
    // Summed exactly: batches of 0.1 and 0.2 kg make 0.3, not 0.30000000000000004.
    Decimal total;
    for (const records::Batch &batch : batches)
        total = total + batch.batchStock;
    return QStringLiteral("Total Stock: ") + fmt::plainDecimal(total);
}

QString batchPriceText(const records::Batch &batch)
{
    return batch.salePrice ? batch.salePrice->toText() : QStringLiteral("0");
}

QString itemOwnStock(const records::Item &item)
{
    return QStringLiteral("Total Stock: ") + fmt::plainDecimal(item.currentStock);
}

QString itemPriceText(const records::Item &item)
{
    return item.salePrice ? item.salePrice->toText() : QString();
}

// Checks run in the order product, batch, figures, and the first failure returns its message with
// no line set, so callers test the line to tell success from refusal.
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

    // A batch picked explicitly wins; the fallback relies on the list being newest first.
    std::optional<records::Batch> batch = s.selectedBatch;
    if (!batch && meatShop && !s.batches.isEmpty())
        batch = s.batches.first();

    const records::Item &product = *s.product;
    SaleItemRow line;
    line.itemId = product.id;
    line.itemName = product.name;
    line.sku = product.sku;
    line.size = product.size;
    const QString typedHsn = s.typed.hsn.trimmed();
    // A typed code comes first, then the product's own, then "-" when the product has none.
    line.hsn = !typedHsn.isEmpty() ? typedHsn : product.hsnCode.value_or(QStringLiteral("-"));
    line.gstRate = s.typed.gstRate;
    if (batch) {
        line.batchId = batch->id;
        line.batchNo = batch->batchNo;
        line.expiryDate = batch->expiryDate;
        line.mrp = batch->mrp.value_or(Decimal());
    }
    const documents::LineFiguresReading typed
        = documents::readInvoiceLine(s.typed.paid, s.typed.free, s.typed.price);
    if (!typed.figures) {
        result.problem = typed.problem;
        return result;
    }
    line.quantity = typed.figures->paid;
    line.freeQuantity = typed.figures->free;
    line.salePrice = typed.figures->price;
    // The total is taken from the paid quantity alone: with 10 paid, 2 free and a price of 50, it
    // is worked out from 10 and 50, not 12.
    line.totalPrice = documents::lineTotal(typed.figures->paid, typed.figures->price);
    // Beyond stock it is added all the same: the editor says what the whole
    // bill would leave, with the figure, before it saves.
    result.line = line;
    return result;
}

} // namespace sorvik::sales
