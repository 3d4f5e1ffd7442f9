#pragma once

#include "backend/embedded/sqlite_database.h"

#include <QJsonValue>
#include <QLocale>
#include <QString>

namespace sorvik::backend::embedded {

inline constexpr qsizetype kMaxBoundList = 500; // values per IN (...) list

// Every name passed here was found in the schema registry first.
inline QString q(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

inline QString placeholders(qsizetype count)
{
    QString text;
    text.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        text += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return text;
}

inline QString keyText(const SqlValue &value)
{
    if (const auto *integer = std::get_if<qint64>(&value))
        return QString::number(*integer);
    if (const auto *real = std::get_if<double>(&value))
        return QString::number(*real, 'g', 17);
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    return QStringLiteral("null");
}

inline QString valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

} // namespace sorvik::backend::embedded
