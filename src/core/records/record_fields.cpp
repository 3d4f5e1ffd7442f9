#include "core/records/record_fields.h"

#include <QLocale>

#include <cmath>

namespace sorvik::records {

std::optional<QString> optionalTextField(const QJsonObject &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}

QString textField(const QJsonObject &row, const QString &column)
{
    return optionalTextField(row, column).value_or(QString());
}

std::optional<double> optionalNumberField(const QJsonObject &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
    }
    return std::nullopt;
}

double numberField(const QJsonObject &row, const QString &column, double fallback)
{
    return optionalNumberField(row, column).value_or(fallback);
}

bool flagField(const QJsonObject &row, const QString &column, bool fallback)
{
    const QJsonValue value = row.value(column);
    return value.isBool() ? value.toBool() : fallback;
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue numberOrNull(const std::optional<double> &number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

} // namespace sorvik::records
