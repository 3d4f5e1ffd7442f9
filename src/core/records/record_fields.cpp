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

bool flagField(const QJsonObject &row, const QString &column, bool fallback)
{
    const QJsonValue value = row.value(column);
    return value.isBool() ? value.toBool() : fallback;
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

std::optional<Decimal> optionalDecimalField(const QJsonObject &row, const QString &column)
{
    const std::optional<double> number = optionalNumberField(row, column);
    return number ? Decimal::tryFromStored(*number) : std::nullopt;
}

Decimal decimalField(const QJsonObject &row, const QString &column)
{
    return optionalDecimalField(row, column).value_or(Decimal());
}

Money moneyField(const QJsonObject &row, const QString &column)
{
    const std::optional<double> number = optionalNumberField(row, column);
    return number ? Money::fromStored(*number) : Money();
}

QJsonValue numberOrNull(const std::optional<Decimal> &number)
{
    return number ? QJsonValue(number->toStored()) : QJsonValue(QJsonValue::Null);
}

} // namespace sorvik::records
