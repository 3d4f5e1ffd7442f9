#include "backend/embedded/sql_text.h"

#include <cmath>

namespace sorvik::backend::embedded {

// The array is written as text here: a JSON document made for it cost
// more than the read it serves. Numbers as a JSON writer writes them, texts
// with their quotes, backslashes and control characters escaped.
SqlValue boundList(const QList<SqlValue> &values)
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

} // namespace sorvik::backend::embedded
