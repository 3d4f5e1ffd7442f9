/*
 * Turns the typed texts of the item forms into rows of columns to write. Each reader starts a
 * record, lets readFormNumbers add the number columns, and returns either the full row or the
 * first refusal's message, so a half-filled record never reaches the caller. The business category
 * decides which optional columns hold a value and which are set to null.
 */
#include "features/inventory/item_edit_forms.h"

#include "backend/schema/item_columns.h"
#include "core/business_category.h"
#include "core/items/item_fields.h"
#include "features/inventory/add_item_form.h"

namespace sorvik::inventory {

using items::emptyAsZero;
using items::stockQuantityField;
using items::taxRateField;
using items::unitPriceField;

using Items = backend::columns::Items;
using Batches = backend::columns::Batches;

namespace {

FormRow refusedForm(const QString &message)
{
    return FormRow { std::nullopt, message };
}

// A missing month becomes an explicit null, so the expiry column is still part of the row.
QJsonValue formExpiryValue(const std::optional<QDate> &month)
{
    return month ? QJsonValue(expiryMonthIso(*month)) : QJsonValue(QJsonValue::Null);
}

// Reads each (column, text, field) in turn into `row`; the first refusal's
// message, or "" when all read.
struct FormNumberInput
{
    // References, not copies: the column name and text must live until readFormNumbers returns, as
    // they do when the list is written in the call itself.
    const QString &column;
    const QString &text;
    NumberField field;
};

// Numbers read before a refusal stay in `row`, so a caller must drop the row when the message is
// not empty.
QString readFormNumbers(backend::Record &row, std::initializer_list<FormNumberInput> inputs)
{
    for (const FormNumberInput &input : inputs) {
        const NumberReading reading = readNumber(input.text, input.field);
        if (!reading.ok())
            return reading.error;
        row.insert(input.column, reading.value->toStored());
    }
    return {};
}

} // namespace

FormRow readNewBatch(const NewBatchInput &input, const QString &companyId, const QString &itemId)
{
    const QString batchNo = input.batchNo.trimmed();
    if (batchNo.isEmpty())
        return refusedForm(QStringLiteral("Batch Number is required"));
    backend::Record row {
        { Batches::companyId, companyId },
        { Batches::itemId, itemId },
        { Batches::batchNo, batchNo },
    };
    // The list order decides which message is given: when both MRP and stock are unreadable, only
    // the MRP is reported.
    const QString error = readFormNumbers(row,
        { { Batches::mrp, input.mrp, emptyAsZero(unitPriceField(QStringLiteral("Batch MRP"))) },
            { Batches::batchStock, input.stock, stockQuantityField(QStringLiteral("Batch Stock")) },
            { Batches::salePrice, input.salePrice,
                emptyAsZero(unitPriceField(QStringLiteral("Sale Price"))) } });
    if (!error.isEmpty())
        return refusedForm(error);
    row.insert(Batches::purchasePrice, 0);
    row.insert(Batches::expiryDate, formExpiryValue(input.expiryMonth));
    return FormRow { row, {} };
}

FormRow readBatchSheet(const BatchSheetInput &input, const QString &businessCategory)
{
    backend::Record row { { Batches::batchNo, input.batchNo.trimmed() } };
    QString error;
    // Compares the texts and not the numbers: "5" retyped as "5.0" counts as a change and is
    // written, while an added blank at the end does not.
    if (input.stock.trimmed() != input.storedStock.trimmed())
        error = readFormNumbers(row,
            { { Batches::batchStock, input.stock,
                emptyAsZero(stockQuantityField(QStringLiteral("Current Stock"))) } });
    // Skipped after a stock error, which a successful read here would replace with an empty
    // message.
    if (error.isEmpty()) {
        error = readFormNumbers(row,
            { { Batches::purchasePrice, input.purchasePrice,
                  emptyAsZero(unitPriceField(QStringLiteral("Purchase Price"))) },
                { Batches::mrp, input.mrp, emptyAsZero(unitPriceField(QStringLiteral("MRP"))) } });
    }
    if (!error.isEmpty())
        return refusedForm(error);
    const bool clothing = categoryTraits(businessCategory).sizeVariations;
    row.insert(Batches::size, clothing ? QJsonValue(input.size) : QJsonValue(QJsonValue::Null));
    row.insert(Batches::color, clothing ? QJsonValue(input.color) : QJsonValue(QJsonValue::Null));
    row.insert(Batches::expiryDate, formExpiryValue(input.expiryMonth));
    return FormRow { row, {} };
}

FormRow readMasterDetails(const MasterInput &input, const QString &businessCategory)
{
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return refusedForm(QStringLiteral("Name cannot be empty"));
    // The caller names the column for the tax code, so the key of that entry is not fixed here.
    backend::Record row {
        { Items::name, name },
        { input.hsnColumn, input.hsnCode.trimmed() },
        { Items::taxIncluded, input.taxIncluded },
    };
    QString error = readFormNumbers(row,
        { { Items::salePrice, input.salePrice, emptyAsZero(unitPriceField(QStringLiteral("Sale Price"))) },
            { Items::gstRate, input.gstRate, emptyAsZero(taxRateField(QStringLiteral("GST Rate"))) } });
    // Weight is read only after price and tax rate have passed, so their message comes first.
    if (error.isEmpty() && categoryTraits(businessCategory).weightAndUnit) {
        error = readFormNumbers(row,
            { { Items::weight, input.weight, emptyAsZero(stockQuantityField(QStringLiteral("Weight"))) } });
        row.insert(Items::unit, input.unit);
    } else {
        // Also reached after a price or tax error; those nulls go nowhere, since the row is
        // refused below.
        row.insert(Items::weight, QJsonValue::Null);
        row.insert(Items::unit, QJsonValue::Null);
    }
    if (!error.isEmpty())
        return refusedForm(error);
    return FormRow { row, {} };
}

} // namespace sorvik::inventory
