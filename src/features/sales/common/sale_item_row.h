#pragma once

#include "core/documents/document_totals.h"
#include "core/money.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace sorvik::sales {

// One line of the invoice being edited. Only item_id, batch_id, the
// quantities, the price, the rate and the total are stored; the rest serves
// the editor's display and the printed invoice.
struct SaleItemRow
{
    QString itemId;
    QString itemName;
    std::optional<QString> sku;
    std::optional<QString> size;
    QString hsn;
    Decimal gstRate; // percent
    std::optional<QString> batchId;
    std::optional<QString> batchNo;
    std::optional<QString> expiryDate; // ISO-8601 text as stored
    Decimal mrp;
    Decimal quantity;
    Decimal freeQuantity;
    Decimal salePrice;
    Money totalPrice; // lineTotal(quantity, salePrice) when made; free units are never charged

    bool operator==(const SaleItemRow &) const = default;
};

using SaleItemRows = QList<SaleItemRow>;

// An invoice's figures, from the one formula every document shares.
using SaleTotals = documents::DocumentTotals;
SaleTotals computeSaleTotals(const SaleItemRows &lines, Money discount, Decimal billTaxPercent);

// The GST rates offered on lines and on the bill.
const QList<Decimal> &gstRateChoices();

} // namespace sorvik::sales

Q_DECLARE_METATYPE(sorvik::sales::SaleItemRow)
