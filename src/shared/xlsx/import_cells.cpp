/*
 * Turns the text of import cells into numbers and expiry months, or into a message that quotes the
 * refused cell. Number cells lose their rupee or percent sign here and then go to readNumber()
 * with a field that carries the limits. Expiry cells are tried as a serial day, an ISO date and a
 * month with year, in that order, and each accepted form is reduced to the first of its month.
 * That month must then lie within the stored expiry bounds.
 */
#include "shared/xlsx/import_cells.h"

#include "core/date_bounds.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace sorvik::xlsx {

namespace {

NumberField importField(const QString &name, int maximum, int maxDecimals)
{
    NumberField field;
    field.name = name;
    field.maximum = Decimal::fromInt(maximum);
    field.maxDecimals = maxDecimals;
    field.whenEmpty = Decimal();
    return field;
}

// Shows at most 20 characters of the cell, then an ellipsis, to keep messages short.
QString quoted(const QString &cell)
{
    return QStringLiteral("\"%1\"").arg(cell.size() > 20 ? cell.left(20) + QStringLiteral("…") : cell);
}

ExpiryReading expiryRefused(const QString &cell, const QString &why)
{
    return { std::nullopt, QStringLiteral("Expiry %1 %2").arg(quoted(cell), why) };
}

// With this day zero, serial 61 is 1 March 1900 and 45717 is 1 March 2025.
const QDate kSerialDayZero(1899, 12, 30);

} // namespace

NumberField importPriceField(const QString &name)
{
    return importField(name, 1000000000, 3);
}

NumberField importStockField()
{
    return importField(QStringLiteral("Opening Stock"), 1000000, 3);
}

NumberField importGstField()
{
    return importField(QStringLiteral("GST %"), 100, Decimal::kPlaces);
}

NumberReading readImportNumber(const QString &cell, const NumberField &field)
{
    QString text = cell.trimmed();
    // Only one leading rupee sign is taken off; a second one is left for readNumber() to judge.
    if (text.startsWith(QChar(0x20B9)))
        text.remove(0, 1);
    return readNumber(text, field);
}

NumberReading readImportGstRate(const QString &cell)
{
    QString text = cell.trimmed();
    const bool percent = text.endsWith(QLatin1Char('%'));
    if (percent)
        text.chop(1);
    NumberReading rate = readNumber(text, importGstField());
    // 0.18 is a fraction; 1 stays 1 % (no GST slab is 100 %).
    if (rate.ok() && !percent && *rate.value > Decimal() && *rate.value < Decimal::fromInt(1))
        rate.value = Decimal::fromUnits(rate.value->units() * 100);
    return rate;
}

namespace {

ExpiryReading readExpiryText(const QString &text, const QDate &firstExpiryDay)
{

    // Takes any plain decimal, also with an exponent, so "4.5717E4" reads as serial 45717.
    static const QRegularExpression serial(
        QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$"));
    // The fraction is the time of day and is dropped: 45717.75 is still 1 March 2025.
    if (serial.match(text).hasMatch()) {
        // A spreadsheet serial day is a count of days, read as the file stores it.
        const double days = std::floor(text.toDouble());
        const qint64 firstAllowed = kSerialDayZero.daysTo(firstExpiryDay);
        if (!std::isfinite(days) || days < double(firstAllowed))
            return expiryRefused(text, QStringLiteral("is a day before 2000; write the month as MM/YY"));
        // Must come before the cast below, as a double outside the range of qint64 has no defined
        // conversion.
        if (days > 3000000)
            return expiryRefused(text, QStringLiteral("is no date"));
        const QDate day = kSerialDayZero.addDays(qint64(days));
        return { QDate(day.year(), day.month(), 1), QString() };
    }

    static const QRegularExpression iso(
        QStringLiteral("^([0-9]{4})-?([0-9]{2})-?([0-9]{2})([T ][0-9:.]+(Z|[+-][0-9:]+)?)?$"));
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // "2025-04-01T00:30:00+05:30" is 19:00 on 31 March in UTC and so reads as March. Without a
        // zone the written date stands and the time is ignored.
        if (!m.captured(5).isEmpty()) {
            // A time with a zone is taken in UTC.
            const QDateTime at = QDateTime::fromString(
                QString(text).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
            day = at.isValid() ? at.toUTC().date() : QDate();
        }
        if (!day.isValid())
            return expiryRefused(text, QStringLiteral("is no date"));
        return { QDate(day.year(), day.month(), 1), QString() };
    }

    static const QRegularExpression monthYear(QStringLiteral("^([0-9]{1,2})[/-]([0-9]{2,4})$"));
    if (const QRegularExpressionMatch m = monthYear.match(text); m.hasMatch()) {
        const int month = m.captured(1).toInt();
        int year = m.captured(2).toInt();
        // "3/25" becomes March 2025; a year from 100 to 1999 is refused below.
        if (year <= 99)
            year += 2000;
        if (month < 1 || month > 12 || year < 2000)
            return expiryRefused(text, QStringLiteral("is no month; write it as MM/YY"));
        return { QDate(year, month, 1), QString() };
    }
    return expiryRefused(text, QStringLiteral("is no month; write it as MM/YY"));
}

} // namespace

ExpiryReading readImportExpiry(const QString &cell)
{
    // A cell is a few characters; a longer one is refused before any copy.
    if (cell.size() > 64)
        return expiryRefused(cell.left(21), QStringLiteral("is no month; write it as MM/YY"));
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return {};
    // The months the item owner stores as an expiry.
    const DateBounds bounds = storedExpiryBounds(QDate::currentDate());
    ExpiryReading reading = readExpiryText(text, bounds.first);
    // Serial days were already held against the first bound; this check covers the last bound and
    // the other forms.
    if (reading.month && !bounds.holds(*reading.month))
        return expiryRefused(text,
            QStringLiteral("is outside %1 to %2")
                .arg(bounds.first.toString(QStringLiteral("MM/yyyy")),
                    bounds.last.toString(QStringLiteral("MM/yyyy"))));
    return reading;
}

// Works on the text alone, so "30.00" and "30.50" stay as they are.
QString normalizeHsn(const QString &cell)
{
    return cell.endsWith(QLatin1String(".0")) ? cell.chopped(2) : cell;
}

QString importNumberText(Decimal value)
{
    const QString text = value.toText();
    return text.contains(QLatin1Char('.')) ? text : text + QStringLiteral(".0");
}

} // namespace sorvik::xlsx
