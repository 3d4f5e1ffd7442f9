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
    item.hsnCode = optionalTextField(row, QStringLiteral("hsn_code"));
    if (const QJsonValue taxIncluded = row.value(QStringLiteral("tax_included")); taxIncluded.isBool())
        item.taxIncluded = taxIncluded.toBool();
    item.defaultMrp = optionalDecimalField(row, QStringLiteral("default_mrp"));
    item.sku = optionalTextField(row, QStringLiteral("sku"));
    item.size = optionalTextField(row, QStringLiteral("size"));
    item.weight = optionalDecimalField(row, QStringLiteral("weight"));
    item.unit = optionalTextField(row, QStringLiteral("unit"));
    item.minimumStockQuantity = optionalDecimalField(row, QStringLiteral("minimum_stock_quantity"));
    return item;
}

QJsonObject Item::toRecord() const
{
    QJsonObject row {
        { QStringLiteral("company_id"), companyId },
        { QStringLiteral("name"), name },
        { QStringLiteral("category"), textOrNull(category) },
        { QStringLiteral("gst_rate"), numberOrNull(gstRate) },
        { QStringLiteral("sale_price"), numberOrNull(salePrice) },
        { QStringLiteral("purchase_price"), numberOrNull(purchasePrice) },
        { QStringLiteral("track_inventory"), trackInventory },
        { QStringLiteral("current_stock"), currentStock.toStored() },
    };
    const auto putText = [&row](const char *column, const std::optional<QString> &text) {
        if (text)
            row.insert(QLatin1String(column), *text);
    };
    const auto putNumber = [&row](const char *column, const std::optional<Decimal> &number) {
        if (number)
            row.insert(QLatin1String(column), number->toStored());
    };
    putText("hsn_code", hsnCode);
    if (taxIncluded)
        row.insert(QStringLiteral("tax_included"), *taxIncluded);
    putNumber("default_mrp", defaultMrp);
    putText("sku", sku);
    putText("size", size);
    putNumber("weight", weight);
    putText("unit", unit);
    putNumber("minimum_stock_quantity", minimumStockQuantity);
    if (!id.isEmpty())
        row.insert(QStringLiteral("id"), id);
    return row;
}

namespace {

const char *const kHsnColumns[] = { "hsn_sac", "hsn", "hsn_code" };

} // namespace

std::optional<QString> itemHsn(const QJsonObject &item)
{
    for (const char *key : kHsnColumns) {
        if (const auto text = optionalText(item.value(QLatin1String(key))))
            return text;
    }
    return std::nullopt;
}

QString itemHsnColumn(const QJsonObject &item)
{
    for (const char *key : kHsnColumns) {
        if (optionalText(item.value(QLatin1String(key))))
            return QString::fromLatin1(key);
    }
    return QStringLiteral("hsn_code");
}

} // namespace sorvik::records
