/*
 * Checks rows of items and batches and words a refusal, or gives none, by holding each number
 * column to the range its field allows. The field builders set the ranges, two static tables pair
 * columns with those fields, and one loop walks a table and stops at the first problem. The item
 * check adds a rule on the name, the batch check one on the expiry date. Nothing is thrown or
 * written here: the caller decides what a refusal leads to.
 */
#include "core/items/item_fields.h"

#include "backend/schema/item_columns.h"
#include "core/date_bounds.h"

#include <QList>

#include <utility>

namespace sorvik::items {

namespace {

using Items = backend::columns::Items;
using Batches = backend::columns::Batches;

// One number column and the field whose range it keeps.
using NumberColumn = std::pair<QString, NumberField>;

// A stored figure: none when it is no number, NaN, an infinity or beyond
// what a Decimal holds (1e308), else its range's refusal or "".
QString storedNumberProblem(const QJsonValue &value, const NumberField &field)
{
    // A null is taken as no figure rather than a wrong one, so a number column may be cleared
    // without a refusal.
    if (value.isNull() || value.isUndefined())
        return QString();
    // Text is refused even when it reads as a number: a JSON "12" in quotes is not a double, so it
    // ends as nullopt here.
    const std::optional<Decimal> number
        = value.isDouble() ? Decimal::tryFromStored(value.toDouble()) : std::nullopt;
    if (!number)
        return QStringLiteral("%1 must be a number").arg(field.name);
    return rangeProblem(*number, field);
}

std::optional<QString> firstNumberProblem(const backend::Record &row, const QList<NumberColumn> &columns)
{
    // The table's order decides which refusal is given: a row with two bad figures names only the
    // one listed first.
    for (const auto &[column, field] : columns) {
        const auto found = row.constFind(column);
        // A row may carry just the columns it changes; those it lacks are not checked.
        if (found == row.constEnd())
            continue;
        const QString problem = storedNumberProblem(found.value(), field);
        if (!problem.isEmpty())
            return problem;
    }
    return std::nullopt;
}

const QList<NumberColumn> &itemNumberColumns()
{
    // Opening stock is held to the general stock range with three decimals here, not to the whole
    // units of openingStockField(). Both cost columns share one name, so a refusal of either reads
    // alike.
    static const QList<NumberColumn> columns {
        { Items::salePrice, unitPriceField(QStringLiteral("Sale Price")) },
        { Items::defaultMrp, unitPriceField(QStringLiteral("MRP")) },
        { Items::purchasePrice, unitPriceField(QStringLiteral("Cost Price")) },
        { Items::ownPurchasePrice, unitPriceField(QStringLiteral("Cost Price")) },
        { Items::gstRate, taxRateField(QStringLiteral("GST Rate")) },
        { Items::currentStock, stockQuantityField(QStringLiteral("Opening Stock")) },
        { Items::minimumStockQuantity, stockQuantityField(QStringLiteral("Low Stock Alert")) },
        { Items::weight, stockQuantityField(QStringLiteral("Weight")) },
    };
    return columns;
}

const QList<NumberColumn> &batchNumberColumns()
{
    static const QList<NumberColumn> columns {
        { Batches::batchStock, stockQuantityField(QStringLiteral("Batch Stock")) },
        { Batches::mrp, unitPriceField(QStringLiteral("MRP")) },
        { Batches::salePrice, unitPriceField(QStringLiteral("Sale Price")) },
        { Batches::purchasePrice, unitPriceField(QStringLiteral("Purchase Price")) },
    };
    return columns;
}

} // namespace

NumberField unitPriceField(const QString &name)
{
    NumberField field;
    field.name = name;
    field.maximum = Decimal::fromInt(1000000000);
    field.maxDecimals = 3;
    return field;
}

NumberField taxRateField(const QString &name)
{
    NumberField field;
    field.name = name;
    field.maximum = Decimal::fromInt(100);
    return field;
}

NumberField stockQuantityField(const QString &name)
{
    NumberField field;
    field.name = name;
    field.maximum = Decimal::fromInt(1000000);
    field.maxDecimals = 3;
    return field;
}

NumberField openingStockField()
{
    NumberField field;
    field.name = QStringLiteral("Opening Stock");
    field.maximum = Decimal::fromInt(999999);
    // With no decimals allowed, "below 1000000" is the same as a maximum of 999999.
    field.maxDecimals = 0;
    field.whenEmpty = Decimal();
    return field;
}

NumberField emptyAsZero(NumberField field)
{
    // Works on its own copy, so the caller's field keeps its way of reading an empty text.
    field.whenEmpty = Decimal();
    return field;
}

std::optional<QString> itemRowProblem(const backend::Record &row, bool isNew)
{
    // An update that does not mention the name passes; one that does must give a real name, and a
    // new item must always have one.
    if (isNew || row.contains(Items::name)) {
        const QJsonValue name = row.value(Items::name);
        // Blanks alone are no name; a name beyond its length is the
        // backend's to refuse, so nothing long is trimmed here.
        if (!name.isString() || QStringView(name.toString()).trimmed().isEmpty())
            return QStringLiteral("An item needs a name.");
    }
    return firstNumberProblem(row, itemNumberColumns());
}

std::optional<QString> batchRowProblem(const backend::Record &row, const QDate &today)
{
    // Figures are judged before the expiry, so a bad price hides a bad date until it is put right.
    if (std::optional<QString> problem = firstNumberProblem(row, batchNumberColumns()))
        return problem;
    const QJsonValue expiry = row.value(Batches::expiryDate);
    // An expiry is optional: a batch without one, or with a null, is accepted.
    if (expiry.isNull() || expiry.isUndefined())
        return std::nullopt;
    const QString problem = expiry.isString()
        ? storedDateProblem(QStringLiteral("Expiry Date"), expiry.toString(), storedExpiryBounds(today))
        : QStringLiteral("Expiry Date is not a date");
    // An empty text means no problem and has to become nullopt, because refuse() in
    // item_guards.cpp throws for any text it is given, even an empty one.
    if (problem.isEmpty())
        return std::nullopt;
    return problem;
}

} // namespace sorvik::items
