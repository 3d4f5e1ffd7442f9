#pragma once

#include "core/documents/typed_line.h"
#include "core/number_reader.h"
#include "core/records/item.h"
#include "features/purchases/purchase_item_row.h"

#include <QList>
#include <QString>

#include <optional>

// The item-entry sheet's rules without a widget: the search options, the
// selling price that follows MRP and discount, and the row "ADD TO BILL"
// makes from the typed texts (every number through the one reader).
namespace sorvik::purchases {

// A search option: a known item, or a new product named by the typed text.
struct EntryOption
{
    std::optional<records::Item> item; // none: "Add as new product"
    QString name;
};

// Items whose name holds the trimmed text (any case), in catalogue order;
// then a new product named with the trimmed text unless an item's name
// equals it (any case). Nothing for an empty text.
QList<EntryOption> entryOptions(const QList<records::Item> &catalogue, const QString &text);

// The entry's number fields and their ranges.
NumberField entrySellingPriceField(); // "Selling Price", 0 to ₹100 crore, three decimals, empty is 0
NumberField entryMrpField(); // "MRP", same range, empty is 0
NumberField entryDiscountPercentField(); // "Discount %", 0 to 100, empty is 0
NumberField discountReceivedField(); // "Discount Received", 0 to ₹100 crore, two decimals, empty is 0

// MRP − MRP × discount ÷ 100 with two decimals; nothing while either field
// does not read (the typed selling price then stays).
std::optional<QString> sellingPriceText(const QString &mrp, const QString &discountPercent);

// "MEAT-" and the time in ms: the batch number of a category that
// generates them.
QString generatedEntryBatchNumber();

// What the sheet's inputs hold at "ADD TO BILL".
struct EntryInputs
{
    std::optional<records::Item> item; // none: a new product
    QString name; // the picked option's name
    QString batchNo;
    QString size;
    QString color;
    documents::TypedLine typed; // the price: the purchase price
    QString sellingPrice;
    QString mrp;
    std::optional<QString> expiryDate; // ISO-8601 local date-time text
    bool sizeVariations = false; // the category keeps size and colour
    bool batchRequired = true;
};

struct EntryReading
{
    std::optional<PurchaseItemRow> row;
    QString problem; // the sheet's message when row is empty
};

// "Batch Number and Purchase Price are required." first; then each number
// refused with its field's message; paid + free must be above 0.
EntryReading readEntry(const EntryInputs &inputs);

} // namespace sorvik::purchases
