#pragma once

#include "core/money.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sorvik::records {

// A row of `items` as the stock owner and the product screens use it.
struct Item
{
    QString id;
    QString companyId;
    QString name;
    std::optional<QString> category;
    std::optional<Decimal> gstRate;
    std::optional<Decimal> salePrice;
    std::optional<Decimal> purchasePrice;
    bool trackInventory = false;
    Decimal currentStock; // missing counts 0
    std::optional<QString> hsnCode;
    std::optional<bool> taxIncluded;
    std::optional<Decimal> defaultMrp;
    std::optional<QString> sku;
    std::optional<QString> size;
    std::optional<Decimal> weight;
    std::optional<QString> unit;
    std::optional<Decimal> minimumStockQuantity;

    static Item fromRecord(const QJsonObject &row);
    // The columns above; `id` only when known. The columns from `hsnCode`
    // on only when set, so a record read from a narrow select writes no
    // nulls over them.
    QJsonObject toRecord() const;
};

// The first non-null of an item's hsn_sac, hsn and hsn_code: older rows keep
// the code under one of the other two names.
std::optional<QString> itemHsn(const QJsonObject &item);
// The column itemHsn read the code from, so that a save writes it back
// there; "hsn_code" when the item holds none.
QString itemHsnColumn(const QJsonObject &item);

} // namespace sorvik::records
