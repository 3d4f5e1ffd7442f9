/*
 * Reads loosely typed JSON values as numbers or texts, falling back to 0 or an empty text instead
 * of failing.
 */
#include "features/sales/sales_list_values.h"

#include "core/number_format.h"

namespace sorvik::sales {

double numberOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    // Numeric columns may arrive as text; unparsable text counts as 0.
    if (value.isString())
        return fmt::parseNumber(value.toString(), 0);
    return 0;
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return fmt::asStored(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString datePart(const QJsonValue &value)
{
    const QString text = textOf(value);
    // Text without a T comes back whole.
    return text.section(QLatin1Char('T'), 0, 0);
}

QString embeddedText(const QJsonObject &row, const QString &table, const QString &column)
{
    // A joined row sits under its table's name; null or a missing key gives empty text.
    const QJsonValue embedded = row.value(table);
    if (!embedded.isObject())
        return {};
    return textOf(embedded.toObject().value(column));
}

} // namespace sorvik::sales
