/*
 * Renders doubles by rounding the digits of their exact decimal expansion, while Money and Decimal
 * amounts never pass through a double here. The fixed-place double functions all go through
 * fixedN(), which settles non-finite values and the sign around roundedMagnitude(); asStored()
 * skips rounding and gives the shortest round-trip text. Symbols, commas and a trailing ".0" are
 * added to finished text, so they cannot alter a digit.
 */
#include "core/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace sorvik::fmt {

namespace {

// Enough fraction digits to print any double exactly (the smallest
// subnormal has 1074), so the rounding below sees the true value.
constexpr int kExactDigits = 1080;

// Magnitude of v rounded to `decimals` places, ties away from zero, as
// digits with a '.' when decimals > 0. Sets `isZero` when every digit is 0.
std::string roundedMagnitude(double magnitude, int decimals, bool &isZero)
{
    // The largest double has 309 whole digits, so with the point, 1080 decimals and the terminator
    // the text needs at most 1391 of these 1480 bytes.
    static thread_local std::string buffer(kExactDigits + 400, '\0');
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.*f", kExactDigits, magnitude);
    std::string exact(buffer.data(), static_cast<size_t>(std::max(n, 0)));
    const size_t dot = exact.find('.');
    std::string digits = exact.substr(0, dot) + exact.substr(dot + 1, static_cast<size_t>(decimals));
    // One digit settles the rounding because the expansion is exact: 2.5 at no decimals sees '5'
    // and becomes 3, while 1.005 is held as 1.00499... and stays 1.00 at two. fixedN()'s limit of
    // 20 decimals keeps this index inside the text.
    const bool roundUp = exact[dot + 1 + static_cast<size_t>(decimals)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
            digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        // Nines all the way leave i at -1 and need a new leading digit: 99.5 at no decimals goes
        // from "99" to "00" to "100".
        if (i >= 0)
            ++digits[static_cast<size_t>(i)];
        else
            digits.insert(digits.begin(), '1');
    }
    isZero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    // Placed by counting from the right, since the carry may have lengthened the whole part: 9.996
    // at two decimals is "1000" here, then "10.00".
    if (decimals > 0)
        digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
    return digits;
}

QString nonFinite(double v)
{
    // NaN compares false with everything, so without this test it would come out as "Infinity".
    if (std::isnan(v))
        return QStringLiteral("NaN");
    return v < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

} // namespace

QString fixedN(double v, int decimals)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    decimals = std::clamp(decimals, 0, 20);
    bool isZero = false;
    const std::string digits = roundedMagnitude(std::fabs(v), decimals, isZero);
    const QString text = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
    return (v < 0 && !isZero) ? QLatin1Char('-') + text : text;
}

QString fixed2(double v)
{
    return fixedN(v, 2);
}
QString fixed0(double v)
{
    return fixedN(v, 0);
}
QString rupees2(double v)
{
    return QStringLiteral("₹") + fixed2(v);
}
QString rupees0(double v)
{
    return QStringLiteral("₹") + fixed0(v);
}
QString fixed2(Money m)
{
    return m.toPlainText();
}
QString rupees2(Money m)
{
    return QStringLiteral("₹") + m.toPlainText();
}

QString rupees0(Money m)
{
    // A hundredth of the amount in rupees, rounded to its hundredths, is the
    // amount in whole rupees: the one rounding rule, on the exact value.
    return QStringLiteral("₹") + QString::number(roundToPaisa(Exact(m) / Exact::whole(100)).paise());
}

QString plainDecimal(Decimal d)
{
    QString text = d.toText();
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString rupeesPrice(Decimal d)
{
    const QString exact = d.toText();
    const qsizetype point = exact.indexOf(QLatin1Char('.'));
    // 12.5 has one decimal and is widened to "₹12.50"; 12.3456 has four and is rounded to
    // "₹12.346".
    const int decimals = point < 0 ? 0 : int(exact.size() - point - 1);
    return QStringLiteral("₹") + fixedN(d, std::clamp(decimals, 2, 3));
}

QString fixedN(Decimal d, int decimals)
{
    decimals = std::clamp(decimals, 0, Decimal::kPlaces);
    std::int64_t step = 1;
    for (int i = decimals; i < Decimal::kPlaces; ++i)
        step *= 10;
    const std::int64_t units = d.units();
    // Negated as unsigned, so even the lowest 64-bit value has a magnitude.
    const std::uint64_t magnitude
        = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    // Adding half a step to the magnitude sends ties away from zero for both signs. 18.25 at one
    // decimal: (18250000 + 50000) / 100000 = 183, which scale 10 splits into 18 and 3.
    const std::uint64_t kept
        = (magnitude + static_cast<std::uint64_t>(step) / 2) / static_cast<std::uint64_t>(step);
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(kept / scale);
    // The padding keeps inner zeros: 1.05 at two decimals leaves a remainder of 5, which must
    // print as "05".
    if (decimals > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(kept % scale, decimals, 10, QLatin1Char('0'));
    return (units < 0 && kept != 0) ? QLatin1Char('-') + text : text;
}

namespace {

// Commas every three digits of the whole part of a plain number's text.
QString withGroups(QString text)
{
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype end = text.indexOf(QLatin1Char('.'));
    if (end < 0)
        end = text.size();
    // Working from the right keeps the positions still to come valid, and stopping above start
    // avoids a comma straight after the sign: "-123" stays as it is.
    for (qsizetype pos = end - 3; pos > start; pos -= 3)
        text.insert(pos, QLatin1Char(','));
    return text;
}

} // namespace

QString grouped(double v, int decimals)
{
    const QString text = fixedN(v, decimals);
    // Grouping would cut into the words too, giving "In,fin,ity".
    return std::isfinite(v) ? withGroups(text) : text;
}

QString grouped(Money m)
{
    return withGroups(m.toPlainText());
}

QString asStored(double v)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    // Catches negative zero as well, which would otherwise print as "-0".
    if (v == 0)
        return QStringLiteral("0");
    // Fixed text of any double stays under 330 characters, so the conversion cannot run out of
    // room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QString plainDecimal(double v)
{
    QString text = asStored(v);
    if (std::isfinite(v) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

double parseNumber(const QString &text, double fallback)
{
    bool ok = false;
    // QString::toDouble reads the C locale and refuses group separators.
    const double value = text.trimmed().toDouble(&ok);
    return (ok && std::isfinite(value)) ? value : fallback;
}

bool sameAmount(double a, double b, double tolerance)
{
    // The comparison is strict, so a tolerance of 0 makes even equal amounts differ; a NaN on
    // either side gives false.
    return std::fabs(a - b) < tolerance;
}

QString localIsoMs(const QDateTime &t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

} // namespace sorvik::fmt
