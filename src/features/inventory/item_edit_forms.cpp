#include "features/inventory/item_edit_forms.h"

#include "features/inventory/add_item_form.h"
#include "features/inventory/inventory_fields.h"

namespace sorvik::inventory {

namespace {

FormRow refusedForm(const QString &message)
{
    return FormRow { std::nullopt, message };
}

QJsonValue formExpiryValue(const std::optional<QDate> &month)
{
    return month ? QJsonValue(expiryMonthIso(*month)) : QJsonValue(QJsonValue::Null);
}

// Reads each (column, text, field) in turn into `row`; the first refusal's
// message, or "" when all read.
struct FormNumberInput
{
    const char *column;
    const QString &text;
    NumberField field;
};

QString readFormNumbers(backend::Record &row, std::initializer_list<FormNumberInput> inputs)
{
    for (const FormNumberInput &input : inputs) {
        const NumberReading reading = readNumber(input.text, input.field);
        if (!reading.ok())
            return reading.error;
        row.insert(QLatin1String(input.column), reading.value->toStored());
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
        { QStringLiteral("company_id"), companyId },
        { QStringLiteral("item_id"), itemId },
        { QStringLiteral("batch_no"), batchNo },
    };
    const QString error = readFormNumbers(row,
        { { "mrp", input.mrp, emptyAsZero(unitPriceField(QStringLiteral("Batch MRP"))) },
            { "batch_stock", input.stock, stockQuantityField(QStringLiteral("Batch Stock")) },
            { "sale_price", input.salePrice, emptyAsZero(unitPriceField(QStringLiteral("Sale Price"))) } });
    if (!error.isEmpty())
        return refusedForm(error);
    row.insert(QStringLiteral("purchase_price"), 0);
    row.insert(QStringLiteral("expiry_date"), formExpiryValue(input.expiryMonth));
    return FormRow { row, {} };
}

FormRow readBatchSheet(const BatchSheetInput &input, const QString &businessCategory)
{
    backend::Record row { { QStringLiteral("batch_no"), input.batchNo.trimmed() } };
    QString error;
    if (input.stock.trimmed() != input.storedStock.trimmed())
        error = readFormNumbers(row,
            { { "batch_stock", input.stock,
                emptyAsZero(stockQuantityField(QStringLiteral("Current Stock"))) } });
    if (error.isEmpty()) {
        error = readFormNumbers(row,
            { { "purchase_price", input.purchasePrice,
                  emptyAsZero(unitPriceField(QStringLiteral("Purchase Price"))) },
                { "mrp", input.mrp, emptyAsZero(unitPriceField(QStringLiteral("MRP"))) } });
    }
    if (!error.isEmpty())
        return refusedForm(error);
    const bool clothing = businessCategory == QLatin1String("Clothing");
    row.insert(QStringLiteral("size"), clothing ? QJsonValue(input.size) : QJsonValue(QJsonValue::Null));
    row.insert(QStringLiteral("color"), clothing ? QJsonValue(input.color) : QJsonValue(QJsonValue::Null));
    row.insert(QStringLiteral("expiry_date"), formExpiryValue(input.expiryMonth));
    return FormRow { row, {} };
}

bool keepsWeight(const QString &businessCategory)
{
    return businessCategory == QLatin1String("Food Store") || businessCategory == QLatin1String("Meat Shop");
}

FormRow readMasterDetails(const MasterInput &input, const QString &businessCategory)
{
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return refusedForm(QStringLiteral("Name cannot be empty"));
    backend::Record row {
        { QStringLiteral("name"), name },
        { input.hsnColumn, input.hsnCode.trimmed() },
        { QStringLiteral("tax_included"), input.taxIncluded },
    };
    QString error = readFormNumbers(row,
        { { "sale_price", input.salePrice, emptyAsZero(unitPriceField(QStringLiteral("Sale Price"))) },
            { "gst_rate", input.gstRate, emptyAsZero(taxRateField(QStringLiteral("GST Rate"))) } });
    if (error.isEmpty() && keepsWeight(businessCategory)) {
        error = readFormNumbers(
            row, { { "weight", input.weight, emptyAsZero(stockQuantityField(QStringLiteral("Weight"))) } });
        row.insert(QStringLiteral("unit"), input.unit);
    } else {
        row.insert(QStringLiteral("weight"), QJsonValue::Null);
        row.insert(QStringLiteral("unit"), QJsonValue::Null);
    }
    if (!error.isEmpty())
        return refusedForm(error);
    return FormRow { row, {} };
}

} // namespace sorvik::inventory
