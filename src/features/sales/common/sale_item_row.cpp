#include "features/sales/common/sale_item_row.h"

#include "core/number_format.h"

namespace sorvik::sales {

const QList<double> &gstRateChoices()
{
    static const QList<double> rates{0, 5, 12, 18, 28};
    return rates;
}

double toDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isNull() || value.isUndefined())
        return 0;
    if (value.isString())
        return fmt::parseNumber(value.toString(), 0);
    if (value.isBool())
        return 0; // "true"/"false" are no numbers
    return 0;
}

QString fmtMoney(const QJsonValue &value)
{
    return fmt::fixed2(toDouble(value));
}

std::optional<QString> optionalText(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return fmt::asStored(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}

std::optional<QString> itemHsn(const QJsonObject &item)
{
    for (const char *key : {"hsn_sac", "hsn", "hsn_code"}) {
        if (const auto text = optionalText(item.value(QLatin1String(key))))
            return text;
    }
    return std::nullopt;
}

} // namespace sorvik::sales
