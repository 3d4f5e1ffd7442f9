#include "core/records/item.h"

#include "core/records/record_fields.h"

namespace sorvik::records {

Item Item::fromRecord(const QJsonObject &row)
{
    Item item;
    item.id = textField(row, QStringLiteral("id"));
    item.companyId = textField(row, QStringLiteral("company_id"));
    item.name = textField(row, QStringLiteral("name"));
    item.category = optionalTextField(row, QStringLiteral("category"));
    item.gstRate = optionalDecimalField(row, QStringLiteral("gst_rate"));
    item.salePrice = optionalDecimalField(row, QStringLiteral("sale_price"));
    item.purchasePrice = optionalDecimalField(row, QStringLiteral("purchase_price"));
    item.trackInventory = flagField(row, QStringLiteral("track_inventory"));
    item.currentStock = decimalField(row, QStringLiteral("current_stock"));
    return item;
}

QJsonObject Item::toRecord() const
{
    QJsonObject row{
        {QStringLiteral("company_id"), companyId},
        {QStringLiteral("name"), name},
        {QStringLiteral("category"), textOrNull(category)},
        {QStringLiteral("gst_rate"), numberOrNull(gstRate)},
        {QStringLiteral("sale_price"), numberOrNull(salePrice)},
        {QStringLiteral("purchase_price"), numberOrNull(purchasePrice)},
        {QStringLiteral("track_inventory"), trackInventory},
        {QStringLiteral("current_stock"), currentStock.toStored()},
    };
    if (!id.isEmpty())
        row.insert(QStringLiteral("id"), id);
    return row;
}

std::optional<QString> itemHsn(const QJsonObject &item)
{
    for (const char *key : {"hsn_sac", "hsn", "hsn_code"}) {
        if (const auto text = optionalText(item.value(QLatin1String(key))))
            return text;
    }
    return std::nullopt;
}

} // namespace sorvik::records
