#pragma once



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
    std::optional<double> gstRate;
    std::optional<double> salePrice;
    std::optional<double> purchasePrice;
    bool trackInventory = false;
    double currentStock = 0; // missing counts 0

    static Item fromRecord(const QJsonObject &row);
    // The columns above; `id` only when known.
    QJsonObject toRecord() const;
};

} // namespace sorvik::records
