#include "features/inventory/add_item_form.h"

#include "core/number_format.h"
#include "features/inventory/business_category.h"

#include <QDateTime>
#include <QJsonValue>

namespace sorvik::inventory {

namespace {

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

int readWholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

double readDecimal(const QString &text)
{
    return fmt::parseNumber(text, 0);
}

QString salePriceFromMrp(const QString &mrpText, const QString &discountText)
{
    const double mrp = readDecimal(mrpText);
    const double discount = readDecimal(discountText);
    return fmt::fixed2(mrp - mrp * discount / 100);
}

std::optional<QString> validateAddItemForm(const AddItemForm &form, const QString &businessCategory)
{
    if (form.name.isEmpty() || form.salePrice.isEmpty())
        return QStringLiteral("Name and Sale Price are required");
    const CategoryTraits traits = categoryTraits(businessCategory);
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
    row.insert(QStringLiteral("company_id"), companyId);
    row.insert(QStringLiteral("user_id"), userId ? QJsonValue(*userId) : QJsonValue(QJsonValue::Null));
    row.insert(QStringLiteral("name"), form.name.trimmed());
    // An input of blanks is not empty: it is stored as "" rather than "Uncategorized".
    row.insert(QStringLiteral("category"),
        form.category.isEmpty() ? QStringLiteral("Uncategorized") : form.category.trimmed());
    row.insert(QStringLiteral("hsn_code"), form.hsnCode.trimmed());
    row.insert(QStringLiteral("gst_rate"), form.gstRate);
    row.insert(QStringLiteral("tax_included"), form.taxIncluded);
    row.insert(QStringLiteral("default_mrp"), readDecimal(form.mrp));
    row.insert(QStringLiteral("sale_price"), readDecimal(form.salePrice));
    row.insert(QStringLiteral("track_inventory"), form.trackInventory);
    row.insert(QStringLiteral("sku"),
        traits.sizeVariations ? textOrNull(form.masterSku.trimmed()) : QJsonValue(QJsonValue::Null));
    if (traits.weightAndUnit) {
        row.insert(QStringLiteral("weight"), readDecimal(form.weight));
        row.insert(QStringLiteral("unit"), form.unit);
    } else {
        row.insert(QStringLiteral("weight"), QJsonValue::Null);
        row.insert(QStringLiteral("unit"), QJsonValue::Null);
    }
    return row;
}

backend::Records newBatchRows(
    const AddItemForm &form, const QString &businessCategory, const QString &companyId, const QString &itemId)
{
    if (!form.trackInventory)
        return {};
    const CategoryTraits traits = categoryTraits(businessCategory);

    auto batch = [&](const QString &batchNo, int stock) {
        backend::Record row;
        row.insert(QStringLiteral("company_id"), companyId);
        row.insert(QStringLiteral("item_id"), itemId);
        row.insert(QStringLiteral("batch_no"), batchNo);
        row.insert(QStringLiteral("mrp"), readDecimal(form.mrp));
        row.insert(QStringLiteral("sale_price"), readDecimal(form.salePrice));
        row.insert(QStringLiteral("purchase_price"), readDecimal(form.costPrice));
        row.insert(QStringLiteral("batch_stock"), stock);
        return row;
    };

    backend::Records rows;
    if (traits.sizeVariations) {
        for (const SizeVariation &variation : form.variations) {
            backend::Record row = batch(variationBatchNo(variation), variation.stock);
            row.insert(QStringLiteral("size"), variationSize(variation));
            row.insert(QStringLiteral("color"), textOrNull(variation.color));
            rows.append(row);
        }
    } else {
        backend::Record row = batch(form.batchNumber.trimmed(), readWholeNumber(form.openingStock));
        row.insert(QStringLiteral("expiry_date"),
            form.expiryMonth ? QJsonValue(expiryMonthIso(*form.expiryMonth)) : QJsonValue(QJsonValue::Null));
        rows.append(row);
    }
    return rows;
}

QString expiryMonthIso(const QDate &month)
{
    return fmt::localIsoMs(QDateTime(QDate(month.year(), month.month(), 1), QTime(0, 0)));
}

} // namespace sorvik::inventory
