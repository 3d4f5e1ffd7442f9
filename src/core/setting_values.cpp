/*
 * Reads stored settings as whole numbers or switches, using the caller's fallback for values that
 * do not fit.
 */
#include "core/setting_values.h"

namespace sorvik::settings {

qint64 wholeNumberOr(const QJsonValue &value, qint64 fallback)
{
    // The fraction is cut off, so 12.9 gives 12; the text "12.9" gives the fallback.
    if (value.isDouble())
        return static_cast<qint64>(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : fallback;
    }
    return fallback;
}

bool switchOr(const QJsonObject &row, const QString &key, bool fallback)
{
    const QJsonValue v = row.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

} // namespace sorvik::settings
