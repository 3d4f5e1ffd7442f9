#pragma once

#include "backend/embedded/sqlite_database.h"

#include <QJsonValue>
#include <QLocale>
#include <QString>

namespace sorvik::backend::embedded {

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

// A list of values bound as one JSON array: "x IN " + boundListSql() with
// boundList(values) as its one parameter.
inline QString boundListSql()
{
    return QStringLiteral("(SELECT value FROM json_each(?))");
}

// The values as one JSON array, the parameter of boundListSql().
SqlValue boundList(const QList<SqlValue> &values);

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
