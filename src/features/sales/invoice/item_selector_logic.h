#pragma once

#include "core/documents/typed_line.h"
#include "core/records/batch.h"
#include "core/records/item.h"
#include "features/sales/common/sale_item_row.h"

#include <QList>

#include <optional>

namespace sorvik::sales {

// One row of the product search: a stored item, or the offer to create one
// under the typed name.
struct ProductOption
{
    std::optional<records::Item> item; // none for the new-product option
    QString name;
    bool isNew = false;
};

// Products whose name contains the trimmed text (any case), in list order,
// then the new-product option unless a name equals the text.
QList<ProductOption> searchProductOptions(const QList<records::Item> &items, const QString &text);
// The same search over names folded once beforehand (productSearchName of
// each item, in the items' order), so a keystroke only compares texts.
QList<ProductOption> searchProductOptions(
    const QList<records::Item> &items, const QStringList &searchNames, const QString &text);
// A product's name lower-cased, as the search compares it.
QString productSearchName(const records::Item &item);

// The stock tag of a search row: "Qty: 12", red when 0 or less.
struct StockTag
{
    QString text;
    bool empty = false;
};
StockTag productStockTag(const records::Item &item);

// How batches are chosen depends on the business: a meat shop sells from the
// newest batch without asking.
bool takesNewestBatch(const QString &businessCategory);

// The drop-down text of a batch for the business category.
QString batchLabel(const records::Batch &batch, const QString &businessCategory);

// "Total Stock: 12.0" for a meat shop's product; empty without batches.
QString meatShopTotalStock(const QList<records::Batch> &batches);

// A batch's sale price as the price field shows it ("0" without one).
QString batchPriceText(const records::Batch &batch);

// "Total Stock: 5.0": the stock an item without batches holds itself.
QString itemOwnStock(const records::Item &item);

// The price field's text for an item sold without a batch: its own sale price.
QString itemPriceText(const records::Item &item);

// What the sheet holds when "ADD TO INVOICE" is pressed.
struct ItemSelection
{
    std::optional<records::Item> product;
    QList<records::Batch> batches; // of the selected product, newest first
    // The batches were read: only then does an empty list mean the product
    // has none and is sold from its own stock.
    bool batchesRead = false;
    std::optional<records::Batch> selectedBatch;
    documents::TypedLine typed { .paid = QStringLiteral("1"), .free = QStringLiteral("0") };
    QString businessCategory;
};

struct ItemSelectionResult
{
    std::optional<SaleItemRow> line;
    QString problem; // validation text when no line was made
};

ItemSelectionResult buildSelectedLine(const ItemSelection &selection);

} // namespace sorvik::sales
