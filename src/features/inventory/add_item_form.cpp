/*
 * Checks the add-item form and turns it into one item row and its opening batch rows. The business
 * category decides which fields count: sizes replace the single batch and its stock, and weight
 * and unit are used only by some categories. Validation and row building follow the same
 * conditions, so a field that is not on the form neither stops a save nor reaches a row. Run
 * validateAddItemForm first, since the row builders report no errors and keep unreadable figures
 * as text.
 */
#include "features/inventory/add_item_form.h"

#include "backend/schema/item_columns.h"
#include "core/business_category.h"
#include "core/documents/received_goods.h"
#include "core/items/item_fields.h"
#include "core/number_format.h"
#include "core/number_reader.h"

#include <QDateTime>
#include <QJsonValue>

#include <cstdint>
#include <limits>

namespace sorvik::inventory {

using Items = backend::columns::Items;
using Batches = backend::columns::Batches;

namespace {

// Keeps "nothing entered" apart from an empty text in the stored row.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

QString variationSize(const SizeVariation &variation)
{
    return variation.size.isEmpty() ? QStringLiteral("Free Size") : variation.size;
}

QString variationBatchNo(const SizeVariation &variation)
{
    const QString size = variationSize(variation);
    return variation.color.isEmpty() ? size : size + QLatin1Char('-') + variation.color;
}

QJsonValue typedFigure(const QString &text)
{
    // The limits are the widest that 64-bit units can hold, so this reading does not apply a
    // field's own range; that is checked elsewhere.
    NumberField any;
    any.minimum = Decimal::fromUnits(std::numeric_limits<std::int64_t>::min());
    any.maximum = Decimal::fromUnits(std::numeric_limits<std::int64_t>::max());
    any.whenEmpty = Decimal();
    const NumberReading reading = readNumber(text, any);
    return reading.ok() ? QJsonValue(reading.value->toStored()) : QJsonValue(text);
}

namespace {

// Prices, weights and stock as the item owner keeps them (items::), empty
// as 0; the discount is a percent of the MRP and is not stored.
NumberField priceField(const char *name)
{
    return items::emptyAsZero(items::unitPriceField(QString::fromUtf8(name)));
}
NumberField mrpField()
{
    return priceField("MRP");
}
NumberField lowStockField()
{
    return items::emptyAsZero(items::stockQuantityField(QStringLiteral("Low Stock Alert")));
}
// The low-stock field is on the form only for a tracked item without sizes.
bool hasLowStockField(const AddItemForm &form, const CategoryTraits &traits)
{
    return form.trackInventory && !traits.sizeVariations;
}
NumberField discountPercentField()
{
    // Above 100 the sale price would turn negative, so such a discount is refused.
    NumberField f = priceField("Discount");
    f.maximum = Decimal::fromInt(100);
    return f;
}

} // namespace

std::optional<QString> salePriceFromMrp(const QString &mrpText, const QString &discountText)
{
    const NumberReading mrp = readNumber(mrpText, mrpField());
    const NumberReading discount = readNumber(discountText, discountPercentField());
    // A discount of 120 also ends here, as it is outside its range, and the sale price is left
    // alone.
    if (!mrp.ok() || !discount.ok())
        return std::nullopt;
    // The share kept is exact and only the final product is rounded. An MRP of 99.99 less 15
    // percent is 99.99 * 0.85 = 84.9915, which gives "84.99".
    const Exact kept = (Exact::whole(100) - Exact(*discount.value)) / Exact::whole(100);
    return fmt::fixed2(roundToPaisa(Exact(*mrp.value) * kept));
}

std::optional<QString> validateAddItemForm(const AddItemForm &form, const QString &businessCategory)
{
    if (form.name.isEmpty() || form.salePrice.isEmpty())
        return QStringLiteral("Name and Sale Price are required");
    const CategoryTraits traits = categoryTraits(businessCategory);
    // The list holds pointers into the form, which outlives it, and its order decides which
    // message is shown when several figures are wrong. Fields the category or tracking setting
    // hides are not added, so text left in them cannot block the save.
    QList<std::pair<const QString *, NumberField>> numbers {
        { &form.costPrice, priceField("Cost Price") },
        { &form.mrp, mrpField() },
        { &form.discount, discountPercentField() },
        { &form.salePrice, priceField("Sale Price") },
    };
    if (traits.weightAndUnit)
        numbers.append(
            { &form.weight, items::emptyAsZero(items::stockQuantityField(QStringLiteral("Weight"))) });
    if (form.trackInventory && !traits.sizeVariations)
        numbers.append({ &form.openingStock, items::openingStockField() });
    if (hasLowStockField(form, traits))
        numbers.append({ &form.lowStockAlert, lowStockField() });
    if (form.trackInventory && traits.sizeVariations) {
        // Sizes follow the opening stock rules under the shorter name "Stock", which is the name
        // their error message uses.
        NumberField variationStock = items::openingStockField();
        variationStock.name = QStringLiteral("Stock");
        for (const SizeVariation &variation : form.variations)
            numbers.append({ &variation.stock, variationStock });
    }
    for (const auto &[text, field] : numbers) {
        if (const NumberReading r = readNumber(*text, field); !r.ok())
            return r.error;
    }
    const std::optional<Decimal> gst = Decimal::tryFromStored(form.gstRate);
    // The range can be checked only once the double has become a Decimal; a rate that cannot be
    // converted gets its own message below.
    const QString gstProblem
        = gst ? rangeProblem(*gst, items::taxRateField(QStringLiteral("GST Rate"))) : QString();
    if (!gst || !gstProblem.isEmpty())
        return gst ? gstProblem : QStringLiteral("GST Rate must be a number");
    // The batch number becomes the name of the single opening batch. With sizes each batch is
    // named after its variation instead, so none is asked for.
    if (form.trackInventory && !traits.sizeVariations && form.batchNumber.isEmpty())
        return QStringLiteral("Batch Number is required when tracking inventory");
    if (form.trackInventory && traits.sizeVariations && form.variations.isEmpty())
        return QStringLiteral("Please add at least one Size Variation");
    return std::nullopt;
}

backend::Record newItemRow(const AddItemForm &form, const QString &businessCategory, const QString &companyId,
    const std::optional<QString> &userId)
{
    const CategoryTraits traits = categoryTraits(businessCategory);
    backend::Record row;
    row.insert(Items::companyId, companyId);
    row.insert(Items::userId, userId ? QJsonValue(*userId) : QJsonValue(QJsonValue::Null));
    row.insert(Items::name, form.name.trimmed());
    // An input of blanks is not empty: it is stored as "" rather than "Uncategorized".
    row.insert(
        Items::category, form.category.isEmpty() ? QStringLiteral("Uncategorized") : form.category.trimmed());
    row.insert(Items::hsnCode, form.hsnCode.trimmed());
    row.insert(Items::gstRate, form.gstRate);
    row.insert(Items::taxIncluded, form.taxIncluded);
    row.insert(Items::defaultMrp, typedFigure(form.mrp));
    row.insert(Items::salePrice, typedFigure(form.salePrice));
    // The typed cost is the item's purchase price too: stock outside batches
    // is valued at it.
    row.insert(Items::purchasePrice, typedFigure(form.costPrice));
    // Kept apart too: the price comes back to it when the purchases that
    // replaced it are deleted.
    row.insert(backend::columns::Items::ownPurchasePrice, typedFigure(form.costPrice));
    row.insert(Items::trackInventory, form.trackInventory);
    // Stored as typed; an empty field stores nothing rather than 0.
    const NumberReading lowStock = readNumber(form.lowStockAlert, lowStockField());
    // The reader takes an empty text as 0, so emptiness is tested separately: "0" stores 0, while
    // blanks store null. A hidden field stores null as well, even though the form's default is
    // "10".
    row.insert(Items::minimumStockQuantity,
        hasLowStockField(form, traits) && lowStock.ok() && !form.lowStockAlert.trimmed().isEmpty()
            ? QJsonValue(lowStock.value->toStored())
            : QJsonValue(QJsonValue::Null));
    // The master SKU belongs to items with sizes; for others, text left in it is dropped.
    row.insert(Items::sku,
        traits.sizeVariations ? textOrNull(form.masterSku.trimmed()) : QJsonValue(QJsonValue::Null));
    if (traits.weightAndUnit) {
        row.insert(Items::weight, typedFigure(form.weight));
        row.insert(Items::unit, form.unit);
    } else {
        // Written as null rather than left out, because the form's unit starts as "kg" even where
        // the category has no unit.
        row.insert(Items::weight, QJsonValue::Null);
        row.insert(Items::unit, QJsonValue::Null);
    }
    return row;
}

backend::Records newBatchRows(
    const AddItemForm &form, const QString &businessCategory, const QString &companyId, const QString &itemId)
{
    if (!form.trackInventory)
        return {};
    const CategoryTraits traits = categoryTraits(businessCategory);

    // Prices come from the form for each batch, so all sizes of an item start with the same MRP,
    // sale price and cost; only the name and stock differ here.
    auto batch = [&](const QString &batchNo, const QJsonValue &stock) {
        backend::Record row;
        row.insert(Batches::companyId, companyId);
        row.insert(Batches::itemId, itemId);
        row.insert(Batches::batchNo, batchNo);
        row.insert(Batches::mrp, typedFigure(form.mrp));
        row.insert(Batches::salePrice, typedFigure(form.salePrice));
        row.insert(Batches::purchasePrice, typedFigure(form.costPrice));
        row.insert(Batches::batchStock, stock);
        return row;
    };

    backend::Records rows;
    if (traits.sizeVariations) {
        // M in Red with 5 and L without a color with 3 give two rows: "M-Red" with stock 5, and
        // "L" with stock 3 and a null color. With no variations there are no rows, which
        // validation refuses beforehand.
        for (const SizeVariation &variation : form.variations) {
            backend::Record row = batch(variationBatchNo(variation), typedFigure(variation.stock));
            row.insert(Batches::size, variationSize(variation));
            row.insert(Batches::color, textOrNull(variation.color));
            rows.append(row);
        }
    } else {
        // A single batch has an expiry but no size or color; size batches are the reverse.
        backend::Record row = batch(form.batchNumber.trimmed(), typedFigure(form.openingStock));
        row.insert(Batches::expiryDate,
            form.expiryMonth ? QJsonValue(expiryMonthIso(*form.expiryMonth)) : QJsonValue(QJsonValue::Null));
        rows.append(row);
    }
    return rows;
}

QString expiryMonthIso(const QDate &month)
{
    // The day is replaced by 1, so any two dates in the same month are stored alike.
    return fmt::localIsoMs(QDateTime(QDate(month.year(), month.month(), 1), QTime(0, 0)));
}

} // namespace sorvik::inventory
