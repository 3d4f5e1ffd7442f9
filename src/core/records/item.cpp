/*
 * Converts an item between its typed form and its stored row, and finds the HSN code in raw rows
 * that may keep it under different keys. Writing treats the columns in two groups: the basic ones
 * go into each row, the later ones only when they hold a value. The two HSN functions walk the
 * same key list with the same test, so the column named for writing is the one the code was read
 * from.
 */
#include "core/records/item.h"

#include "backend/schema/item_columns.h"
#include "core/records/record_fields.h"

#include <QStringList>

namespace sorvik::records {

namespace {

using ItemColumns = backend::columns::Items;

} // namespace

Item Item::fromRecord(const QJsonObject &row)
{
    Item item;
    item.id = textField(row, ItemColumns::id);
    item.companyId = textField(row, ItemColumns::companyId);
    item.name = textField(row, ItemColumns::name);
    item.category = optionalTextField(row, ItemColumns::category);
    item.gstRate = optionalDecimalField(row, ItemColumns::gstRate);
    item.salePrice = optionalDecimalField(row, ItemColumns::salePrice);
    item.purchasePrice = optionalDecimalField(row, ItemColumns::purchasePrice);
    item.trackInventory = flagField(row, ItemColumns::trackInventory);
    item.currentStock = decimalField(row, ItemColumns::currentStock);
    item.hsnCode = optionalTextField(row, ItemColumns::hsnCode);
    // Three states are kept apart: true, false and not known. A missing, null or non-boolean value
    // stays unset, so toRecord leaves the column out instead of storing false.
    if (const QJsonValue taxIncluded = row.value(ItemColumns::taxIncluded); taxIncluded.isBool())
        item.taxIncluded = taxIncluded.toBool();
    item.defaultMrp = optionalDecimalField(row, ItemColumns::defaultMrp);
    item.sku = optionalTextField(row, ItemColumns::sku);
    item.size = optionalTextField(row, ItemColumns::size);
    item.weight = optionalDecimalField(row, ItemColumns::weight);
    item.unit = optionalTextField(row, ItemColumns::unit);
    item.minimumStockQuantity = optionalDecimalField(row, ItemColumns::minimumStockQuantity);
    return item;
}

QJsonObject Item::toRecord() const
{
    // These eight are written whatever they hold: an unset price goes out as null, and an unread
    // stock as 0. An item meant for writing back must therefore have been read with all of them.
    QJsonObject row {
        { ItemColumns::companyId, companyId },
        { ItemColumns::name, name },
        { ItemColumns::category, textOrNull(category) },
        { ItemColumns::gstRate, numberOrNull(gstRate) },
        { ItemColumns::salePrice, numberOrNull(salePrice) },
        { ItemColumns::purchasePrice, numberOrNull(purchasePrice) },
        { ItemColumns::trackInventory, trackInventory },
        { ItemColumns::currentStock, currentStock.toStored() },
    };
    // An unset value adds no key at all, so clearing one of these fields does not clear its stored
    // column.
    const auto putText = [&row](const QString &column, const std::optional<QString> &text) {
        if (text)
            row.insert(column, *text);
    };
    const auto putNumber = [&row](const QString &column, const std::optional<Decimal> &number) {
        if (number)
            row.insert(column, number->toStored());
    };
    putText(ItemColumns::hsnCode, hsnCode);
    if (taxIncluded)
        row.insert(ItemColumns::taxIncluded, *taxIncluded);
    putNumber(ItemColumns::defaultMrp, defaultMrp);
    putText(ItemColumns::sku, sku);
    putText(ItemColumns::size, size);
    putNumber(ItemColumns::weight, weight);
    putText(ItemColumns::unit, unit);
    putNumber(ItemColumns::minimumStockQuantity, minimumStockQuantity);
    // A new item has no id yet, and its row must not carry an empty one.
    if (!id.isEmpty())
        row.insert(ItemColumns::id, id);
    return row;
}

namespace {

// Where an item's HSN code may be found, in the order the purchase save
// tries them; only the last is a column (inventory_tables.cpp says why).
const QStringList &hsnKeys()
{
    // The order decides which code wins when an item holds several, and both functions below
    // depend on it.
    static const QStringList keys { QStringLiteral("hsn_sac"), QStringLiteral("hsn"), ItemColumns::hsnCode };
    return keys;
}

} // namespace

std::optional<QString> itemHsn(const QJsonObject &item)
{
    // With hsn_sac null and hsn "3004", the first key is passed over and "3004" is returned
    // without looking at hsn_code.
    for (const QString &key : hsnKeys()) {
        if (const auto text = optionalText(item.value(key)))
            return text;
    }
    return std::nullopt;
}

QString itemHsnColumn(const QJsonObject &item)
{
    // For that same item this gives "hsn", so a changed code replaces the one itemHsn reads first.
    // Writing it to hsn_code instead would leave the old "3004" in front of it.
    for (const QString &key : hsnKeys()) {
        if (optionalText(item.value(key)))
            return key;
    }
    return ItemColumns::hsnCode;
}

} // namespace sorvik::records
