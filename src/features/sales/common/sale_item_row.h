#pragma once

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
    double gstRate = 0;
    std::optional<QString> batchId;
    std::optional<QString> batchNo;
    std::optional<QString> expiryDate; // ISO-8601 text as stored
    double mrp = 0;
    double quantity = 0;
    double freeQuantity = 0;
    double salePrice = 0;
    Money totalPrice; // lineTotal(quantity, salePrice) when made; free units are never charged

    bool operator==(const SaleItemRow &) const = default;
};

using SaleItemRows = QList<SaleItemRow>;

// The GST rates offered on lines and on the bill.
const QList<double> &gstRateChoices();

// A backend value as a number: numbers as they are, anything else read as
// text (null reads "0"); text that is no number gives 0.
double toDouble(const QJsonValue &value);

// Two decimals, no currency sign.
QString fmtMoney(const QJsonValue &value);

// A value's text, or nothing for null/undefined.
std::optional<QString> optionalText(const QJsonValue &value);

// The first non-null of an item's hsn_sac, hsn and hsn_code.
std::optional<QString> itemHsn(const QJsonObject &item);

} // namespace sorvik::sales

Q_DECLARE_METATYPE(sorvik::sales::SaleItemRow)
