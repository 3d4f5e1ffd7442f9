/*
 * Describes the bulk setters of the product list in one table and builds their values and texts
 * from it. bulkSetter picks the entry for a kind, and readBulkInput turns what was typed into a
 * BulkInput that holds either an error or a value with its display text. The preview functions and
 * successMessage then work from that entry and the accepted input. Check ok() before using the
 * value, as a refused input carries only its message.
 */
#include "features/inventory/product_bulk_edit.h"

#include "backend/schema/item_columns.h"
#include "core/items/item_fields.h"
#include "core/number_format.h"
#include "features/inventory/items_contract.h"
#include "features/inventory/product_removal.h"

namespace sorvik::inventory {

using items::stockQuantityField;
using items::taxRateField;
using items::unitPriceField;

namespace {

using Items = backend::columns::Items;
const QString kBulkRupee = QStringLiteral("\u20B9");

// The entries must stand in the order of BulkSetterKind, because bulkSetter uses the enum's number
// as the index: Gst is 2 and so the third entry. A new kind needs its entry at the matching
// position and a case in successMessage.
QList<BulkSetter> makeBulkSetters()
{
    using K = BulkSetterKind;
    const QString apply = QStringLiteral("Apply");
    const QString next = QStringLiteral("Next");
    const QString error = QStringLiteral("Error: ");
    const QString money = kBulkRupee + QLatin1Char(' ');
    // The fields are filled by position, in the order BulkSetter declares them. Two neighbouring
    // texts put in the wrong order would still compile and only show up in the dialogs.
    return {
        { K::SalePrice, "Bulk Set Sale Price", "New sale price for %1 products", money, apply,
            Items::salePrice, true, "Preview Price Update", "Sale Price", kBulkRupee, "", "0", error, true },
        { K::Category, "Bulk Set Category", "New category for %1 products", "", apply, Items::category, false,
            "Preview Category Update", "Category", "", "", "-", error, true },
        { K::Gst, "Bulk Set GST %", "GST % for %1 products", "", next, Items::gstRate, true,
            "Preview GST Update", "GST", "", "%", "0", error, false },
        { K::Hsn, "Bulk Set HSN Code", "HSN for %1 products", "", next, Items::hsnCode, false,
            "Preview HSN Update", "HSN", "", "", "-", error, false },
        { K::Mrp, "Bulk Set MRP", "MRP for %1 products", money, next, Items::defaultMrp, true,
            "Preview MRP Update", "MRP", kBulkRupee, "", "0", error, false },
        { K::MinimumStock, "Bulk Set Minimum Stock", "Minimum stock for %1 products", "", next,
            Items::minimumStockQuantity, true, "Preview Minimum Stock Update", "Minimum Stock", "", "", "0",
            "Error updating minimum stock: ", false },
    };
}

// Chooses the field rules by which a typed number is read. The default serves MinimumStock;
// Category and Hsn do not get here, since readBulkInput asks only for setters with isNumber. A new
// numeric kind without its own case would be read as a stock quantity.
NumberField bulkNumberField(BulkSetterKind kind)
{
    switch (kind) {
    case BulkSetterKind::SalePrice:
        return unitPriceField(QStringLiteral("Sale Price"));
    case BulkSetterKind::Mrp:
        return unitPriceField(QStringLiteral("MRP"));
    case BulkSetterKind::Gst:
        return taxRateField(QStringLiteral("GST"));
    default:
        return stockQuantityField(QStringLiteral("Minimum Stock"));
    }
}

QString bulkQuoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// The table is built on the first call and kept, so the returned reference stays valid while the
// program runs.
const BulkSetter &bulkSetter(BulkSetterKind kind)
{
    static const QList<BulkSetter> setters = makeBulkSetters();
    return setters.at(static_cast<int>(kind));
}

// Numbers go through the field's rules and come out twice: `value` in the stored form for the
// write, `valueText` as plain decimal text for the messages. Text is trimmed and the same string
// serves both, so "  Shirts " is written and shown as "Shirts".
BulkInput readBulkInput(const BulkSetter &setter, const QString &typed)
{
    BulkInput input;
    if (setter.isNumber) {
        const NumberReading reading = readNumber(typed, bulkNumberField(setter.kind));
        // Must come before reading.value is dereferenced below, as a refused reading goes no
        // further than its message.
        if (!reading.ok()) {
            input.error = reading.error;
            return input;
        }
        input.value = reading.value->toStored();
        input.valueText = fmt::plainDecimal(*reading.value);
        return input;
    }
    const QString text = typed.trimmed();
    // Blank text is refused, for example with "Category cannot be empty", so a bulk edit cannot
    // clear a text column.
    if (text.isEmpty()) {
        input.error = setter.previewField + QStringLiteral(" cannot be empty");
        return input;
    }
    input.value = text;
    input.valueText = text;
    return input;
}

QString newValueShown(const BulkSetter &setter, const BulkInput &input)
{
    return setter.valueBefore + input.valueText + setter.valueAfter;
}

// An absent or null cell shows the setter's `missingOld` between the same signs as a real value:
// "₹0" for a sale price, "0%" for GST, "-" for a category.
QString oldValueShown(const BulkSetter &setter, const backend::Record &item)
{
    const QJsonValue value = item.value(setter.column);
    const QString stored = isEmptyValue(value) ? setter.missingOld : textOf(value);
    return setter.valueBefore + stored + setter.valueAfter;
}

// For 3 products and the category Shirts: 3 selected items will update Category to "Shirts".
QString previewText(const BulkSetter &setter, int count, const QString &newValue)
{
    return QString::number(count) + QStringLiteral(" selected items will update ") + setter.previewField
        + QStringLiteral(" to ") + bulkQuoted(newValue) + QLatin1Char('.');
}

// `count` can be larger than the number of loaded rows, and the closing line covers both the rows
// past the limit and those not loaded. Ten ids with ten rows give six lines and "...and 4 more
// items"; ten ids with four rows give four lines and "...and 6 more items".
QStringList previewLines(
    const BulkSetter &setter, const backend::Records &selected, int count, const QString &newValue)
{
    QStringList lines;
    for (const backend::Record &item : selected) {
        if (lines.size() == kPreviewLines)
            break;
        const QJsonValue name = item.value(Items::name);
        lines.append(QStringLiteral("\u2022 ") + (isEmptyValue(name) ? QStringLiteral("-") : textOf(name))
            + QStringLiteral(": ") + oldValueShown(setter, item) + QStringLiteral(" -> ") + newValue);
    }
    // The remainder is worked out before the append, so the closing line does not count itself.
    if (lines.size() < count)
        lines.append(QStringLiteral("...and %1 more items").arg(count - lines.size()));
    return lines;
}

// The wording differs by kind: sale price and category mention all selected products, while the
// others state just the new value. The input must be an accepted one, as its text goes in
// unchecked.
QString successMessage(const BulkSetter &setter, const BulkInput &input)
{
    const QString &v = input.valueText;
    switch (setter.kind) {
    case BulkSetterKind::SalePrice:
        return QStringLiteral("Sale price updated to ") + kBulkRupee + v
            + QStringLiteral(" for all selected products.");
    case BulkSetterKind::Category:
        return QStringLiteral("Category set to ") + bulkQuoted(v)
            + QStringLiteral(" for all selected products.");
    case BulkSetterKind::Gst:
        return QStringLiteral("GST updated to ") + v + QStringLiteral("%.");
    case BulkSetterKind::Hsn:
        return QStringLiteral("HSN updated to ") + bulkQuoted(v) + QLatin1Char('.');
    case BulkSetterKind::Mrp:
        return QStringLiteral("MRP updated to ") + kBulkRupee + v + QLatin1Char('.');
    case BulkSetterKind::MinimumStock:
        return QStringLiteral("Minimum stock updated to ") + v + QLatin1Char('.');
    }
    // Reached only by a value outside the enum. With no default in the switch, a compiler that
    // checks enum switches can point out a kind without a case.
    return {};
}

QString bulkDeleteQuestion(int count)
{
    return QStringLiteral("Permanently delete %1 selected products? This cannot be undone.").arg(count);
}

} // namespace sorvik::inventory
