#pragma once

#include "core/documents/document_totals.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

namespace sorvik::purchases {

// One received line of the purchase bill being edited. A new line makes a
// new batch at the save; a stored line keeps the batch it made, which an
// edit moves by the change in units.
struct PurchaseItemRow
{
    std::optional<QString> itemId; // none: a product not yet in the catalogue
    std::optional<QString> batchId; // the batch a stored line made; none for a new line
    QString itemName;
    // As stored ("" when none); screens show "-" for an empty one.
    QString sku;
    QString size;
    QString color; // shown and stored nowhere
    Decimal gstRate; // percent
    std::optional<QString> batchNo; // as stored; none: generated where the category generates numbers
    std::optional<QString> expiryDate; // ISO-8601 local date-time text
    QString hsn;
    Decimal mrp;
    Decimal salePrice;
    Decimal purchasePrice;
    Decimal quantity; // paid
    Decimal freeQuantity; // received on top, never charged
    Money totalPrice; // lineTotal(quantity, purchasePrice)

    bool operator==(const PurchaseItemRow &) const = default;
};

using PurchaseItemRows = QList<PurchaseItemRow>;

// A bill's figures, from the one formula every document shares (the debit
// note uses it too): settings may switch the discount or every tax off.
documents::DocumentTotals purchaseTotals(const PurchaseItemRows &rows, Money discount, Decimal billTaxPercent,
    bool discountEnabled, bool taxEnabled);

} // namespace sorvik::purchases
