/*
 * Converts values between JSON and what a column of the embedded database holds. On the way in,
 * toStoredValue() lets null through, refuses non-finite numbers, then converts by column kind;
 * dates and timestamps pass through the normalise functions, which bring the accepted spellings to
 * one fixed-width text. On the way out, toJsonValue() chooses the reader by the same kinds, so a
 * change to how one kind is stored has to be made in both. A value that does not fit ends in a
 * BackendError with a Postgres error code.
 */
#include "backend/embedded/value_codec.h"

#include "backend/backend_error.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sorvik::backend::embedded {

namespace {

// Has to give the same shape as the snprintf pattern in storedForm(), which falls back to it for
// unusual years.
const QString kStoredFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// A UTC time in the stored form, without its zone letter. Written out by
// hand for the years a shop meets: every row written asks for its time, and
// a format (Qt's own ISO one as well) is read again at each call.
QString storedForm(const QDateTime &utc)
{
    const QDate date = utc.date();
    const QTime time = utc.time();
    // A zone shift can leave the four-digit years: "9999-12-31T23:30-01:00" becomes half past
    // midnight in year 10000. Such years would break the fixed width below.
    if (date.year() < 1 || date.year() > 9999)
        return utc.toString(kStoredFormat);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", date.year(), date.month(),
        date.day(), time.hour(), time.minute(), time.second(), time.msec());
    return QString::fromLatin1(text);
}

QString inputText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // The shortest digits that read back as the same double: 0.1 gives "0.1" and 12.0 gives "12".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return {};
}

// Being noreturn lets the cases of toStoredValue() end with this call. Both texts go into one
// arg() call, so a "%1" inside the refused value is not taken for a placeholder.
[[noreturn]] void invalid(const QString &code, const QString &type, const QJsonValue &value)
{
    throw BackendError(
        QStringLiteral("invalid input syntax for type %1: \"%2\"").arg(type, inputText(value)), code);
}

// Looks through nested arrays and objects, so one NaN deep inside a document is enough. A string
// such as "nan" passes here; the Number case refuses it.
bool holdsNonFinite(const QJsonValue &value)
{
    if (value.isDouble())
        return !std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(), [](const QJsonValue &v) { return holdsNonFinite(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::any_of(
            object.begin(), object.end(), [](const QJsonValue &v) { return holdsNonFinite(v); });
    }
    return false;
}

QString jsonText(const QJsonValue &value)
{
    // Wrapping in an array lets scalars through QJsonDocument too.
    const QByteArray doc = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // Cuts off the brackets of the wrapping array: [12] gives 12, and a string keeps its quotes.
    return QString::fromUtf8(doc.mid(1, doc.size() - 2));
}

// The counterpart of jsonText(), wrapping for the same reason. Text that does not parse comes back
// as a plain JSON string instead of failing the read.
QJsonValue parseJson(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"));
    return doc.isArray() && !doc.array().isEmpty() ? doc.array().first() : QJsonValue(text);
}

} // namespace

namespace {

// A timestamp already in the stored form ("2026-12-14T10:00:00.000", with
// or without "Z") stays as it is: most values a program writes are.
bool inStoredForm(const QString &text)
{
    // The length is settled first, because the loop below reads places 0 to 22 without checking
    // them again.
    if (text.size() != 23 && !(text.size() == 24 && text.at(23) == QLatin1Char('Z')))
        return false;
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd.ddd";
    int fields[7] = {};
    int field = 0;
    for (int i = 0; i < 23; ++i) {
        const QChar c = text.at(i);
        // The six separators must match exactly, and each moves on to the next of the seven
        // fields.
        if (kShape[i] != 'd') {
            if (c != QLatin1Char(kShape[i]))
                return false;
            ++field;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        fields[field] = fields[field] * 10 + (c.unicode() - '0');
    }
    // The right shape is not yet a real time: "2026-02-30T10:00:00.000" gets this far and is
    // turned down here.
    return QDate::isValid(fields[0], fields[1], fields[2])
        && QTime::isValid(fields[3], fields[4], fields[5], fields[6]);
}

} // namespace

std::optional<QString> normaliseTimestamp(const QString &text)
{
    if (inStoredForm(text))
        return text;
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone. Parts left out
    // are captured empty and read as 0, which is how a date alone becomes its midnight.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Pads, then cuts to three digits: "5" gives 500 and "123987" gives 123. Cutting instead of
    // rounding means the fraction can never carry into the next second.
    const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), fraction.toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    // UTC serves here only as a clock without daylight saving, so the digits come out as they went
    // in, and no "Z" is added.
    if (zone.isEmpty())
        return storedForm(QDateTime(date, time, Qt::UTC));
    int offsetSeconds = 0;
    if (zone.compare(QStringLiteral("z"), Qt::CaseInsensitive) != 0) {
        // "+05:30" becomes "+0530", so hours and minutes sit at fixed places and give 19800
        // seconds; "+05" has no minutes and counts them as 0.
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int hours = digits.mid(1, 2).toInt();
        const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        offsetSeconds = (hours * 3600 + minutes * 60) * (digits.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // The offset is taken away to reach UTC: "2026-12-14T02:00+05:30" is stored as
    // "2026-12-13T20:30:00.000Z", on the day before.
    const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    return storedForm(utc) + QLatin1Char('Z');
}

std::optional<QString> normaliseDate(const QString &text)
{
    // Only the check matters here, not the text it gives. A bad time refuses the date as well:
    // "2026-12-14T25:00" is no date.
    const auto timestamp = normaliseTimestamp(text);
    if (!timestamp)
        return std::nullopt;
    // The date as written, before any zone shift: Postgres ignores the zone
    // when it casts to a date.
    return text.trimmed().left(10);
}

QString nowTimestamp()
{
    return storedForm(QDateTime::currentDateTimeUtc()) + QLatin1Char('Z');
}

SqlValue toStoredValue(const ColumnDef &column, const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::monostate {};
    // NaN and infinities would be stored as NULL or as text: refuse them.
    if (holdsNonFinite(value))
        throw BackendError(QStringLiteral("invalid input for column \"%1\": NaN and infinity are not numbers")
                               .arg(column.name),
            QStringLiteral("22P02"));
    switch (column.kind) {
    case ColumnKind::Text:
        return inputText(value);
    case ColumnKind::Json:
        return jsonText(value);
    case ColumnKind::Number: {
        if (value.isDouble())
            return value.toDouble();
        bool ok = false;
        const double number = value.isString() ? value.toString().trimmed().toDouble(&ok) : 0.0;
        if (!ok || !std::isfinite(number))
            invalid(QStringLiteral("22P02"), QStringLiteral("double precision"), value);
        return number;
    }
    case ColumnKind::Integer: {
        if (value.isDouble()) {
            const double number = value.toDouble();
            // Below this bound a double holds whole numbers exactly, so the cast loses nothing:
            // 2.0 is stored as 2, while 2.5 is refused. Strings are read as 64-bit integers and
            // never pass through a double.
            if (std::trunc(number) == number && std::abs(number) < 9.0e15)
                return qint64(number);
        } else if (value.isString()) {
            bool ok = false;
            const qint64 number = value.toString().trimmed().toLongLong(&ok);
            if (ok)
                return number;
        }
        invalid(QStringLiteral("22P02"), QStringLiteral("integer"), value);
    }
    case ColumnKind::Boolean: {
        if (value.isBool())
            return qint64(value.toBool() ? 1 : 0);
        // Only strings are compared with the lists, so the JSON number 1 is refused although the
        // text "1" is accepted.
        const QString text = value.isString() ? value.toString().trimmed().toLower() : QString();
        static const QStringList yes { QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("yes"),
            QStringLiteral("y"), QStringLiteral("on"), QStringLiteral("1") };
        static const QStringList no { QStringLiteral("false"), QStringLiteral("f"), QStringLiteral("no"),
            QStringLiteral("n"), QStringLiteral("off"), QStringLiteral("0") };
        if (yes.contains(text))
            return qint64(1);
        if (no.contains(text))
            return qint64(0);
        invalid(QStringLiteral("22P02"), QStringLiteral("boolean"), value);
    }
    case ColumnKind::Date: {
        const auto date = value.isString() ? normaliseDate(value.toString()) : std::nullopt;
        if (!date)
            invalid(QStringLiteral("22007"), QStringLiteral("date"), value);
        return *date;
    }
    case ColumnKind::Timestamp: {
        const auto timestamp = value.isString() ? normaliseTimestamp(value.toString()) : std::nullopt;
        if (!timestamp)
            invalid(QStringLiteral("22007"), QStringLiteral("timestamp with time zone"), value);
        return *timestamp;
    }
    }
    return std::monostate {};
}

QJsonValue toJsonValue(ColumnKind kind, const SqlRow &row, int index)
{
    if (row.isNull(index))
        return QJsonValue::Null;
    switch (kind) {
    case ColumnKind::Number:
        return row.real(index);
    case ColumnKind::Integer:
        return row.integer(index);
    case ColumnKind::Boolean:
        return row.integer(index) != 0;
    case ColumnKind::Json:
        return parseJson(row.text(index));
    // Texts, dates and timestamps go back as stored, so a timestamp sent with an offset returns in
    // UTC with its "Z".
    default:
        return row.text(index);
    }
}

} // namespace sorvik::backend::embedded
