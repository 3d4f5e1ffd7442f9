#include "features/inventory/items_contract.h"

#include "core/number_format.h"

namespace sorvik::inventory {

bool isStillReferenced(const backend::BackendError &error)
{
    return error.code() == kStillReferencedCode;
}

bool isEmptyValue(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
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

double numberOf(const QJsonValue &value, double fallback)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return fmt::parseNumber(value.toString(), fallback);
    return fallback;
}

} // namespace sorvik::inventory
