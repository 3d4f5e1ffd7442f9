#pragma once

#include "backend/embedded/sqlite_database.h"

#include <QJsonValue>
#include <QLocale>
#include <QString>

#include <cmath>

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

// The array is written as text here: a JSON document made for it cost
// more than the read it serves. Numbers as a JSON writer writes them, texts
// with their quotes, backslashes and control characters escaped.
inline SqlValue boundList(const QList<SqlValue> &values)
{
    QString json = QStringLiteral("[");
    json.reserve(2 + values.size() * 40); // ids are 36 characters
    for (const SqlValue &value : values) {
        if (json.size() > 1)
            json += QLatin1Char(',');
        if (const auto *integer = std::get_if<qint64>(&value)) {
            json += QString::number(*integer);
        } else if (const auto *real = std::get_if<double>(&value)) {
            json += std::isfinite(*real) ? QString::number(*real, 'g', QLocale::FloatingPointShortest)
                                         : QStringLiteral("null");
        } else if (const auto *text = std::get_if<QString>(&value)) {
            json += QLatin1Char('"');
            qsizetype plainFrom = 0; // what needs no escape is copied a run at a time
            for (qsizetype i = 0; i < text->size(); ++i) {
                const char16_t c = text->at(i).unicode();
                if (c != u'"' && c != u'\\' && c >= 0x20)
                    continue;
                json += QStringView(*text).sliced(plainFrom, i - plainFrom);
                if (c < 0x20) {
                    json += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
                } else {
                    json += QLatin1Char('\\');
                    json += QChar(c);
                }
                plainFrom = i + 1;
            }
            json += QStringView(*text).sliced(plainFrom);
            json += QLatin1Char('"');
        } else {
            json += QStringLiteral("null");
        }
    }
    json += QLatin1Char(']');
    return json;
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
