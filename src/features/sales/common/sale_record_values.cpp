/*
 * Reads loosely typed JSON values as numbers or text, with absent text becoming an empty string.
 */
#include "features/sales/common/sale_record_values.h"

#include "features/sales/common/sale_item_row.h"

namespace sorvik::sales {

double numberOf(const QJsonValue &value)
{
    return toDouble(value);
}

QString textOf(const QJsonValue &value)
{
    return optionalText(value).value_or(QString());
}

QString datePart(const QJsonValue &value)
{
    const QString text = textOf(value);
    // Text without a "T" comes back whole, so "2025-01-31" stays as it is.
    return text.section(QLatin1Char('T'), 0, 0);
}

QString embeddedText(const QJsonObject &row, const QString &table, const QString &column)
{
    const QJsonValue embedded = row.value(table);
    // A null or non-object value ends here.
    if (!embedded.isObject())
        return {};
    return textOf(embedded.toObject().value(column));
}

} // namespace sorvik::sales
