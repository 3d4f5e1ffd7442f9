/*
 * Turns typed text into a Decimal or Money within a field's limits, or into a refusal message
 * built from the field's name. readNumber() narrows the text step by step (length, blanks, commas,
 * shape, decimals, size, range), and the later steps rely on the earlier ones having passed.
 * readMoney() runs the same steps with a tighter decimal limit and then converts. Failure travels
 * as an empty value plus a message, not as an exception.
 */
#include "core/number_reader.h"

#include <QRegularExpression>
#include <QStringList>

namespace sorvik {

namespace {

// Drops grouping commas from the whole part when they sit where a writer of
// Indian ("1,50,000") or western ("150,000") groups puts them: a first group
// of one to three digits, then groups of two or three, the last of three.
// Returns std::nullopt for any other comma.
std::optional<QString> withoutGrouping(const QString &text)
{
    // Text without a comma passes through unchecked; readNumber()'s pattern judges it afterwards.
    if (!text.contains(QLatin1Char(',')))
        return text;
    qsizetype start = 0;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        start = 1;
    qsizetype end = text.indexOf(QLatin1Char('.'));
    if (end < 0)
        end = text.size();
    // A comma in the decimals is never grouping, so "1.234,5" is refused.
    if (text.indexOf(QLatin1Char(','), end) >= 0)
        return std::nullopt;
    const QStringList groups = text.mid(start, end - start).split(QLatin1Char(','));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype n = groups[i].size();
        const bool first = i == 0;
        const bool last = i == groups.size() - 1;
        // A comma before the point guarantees at least two groups, so the first is never also the
        // last. "1,50,000" has groups of 1, 2 and 3 digits and fits; "15,00" ends in a group of
        // two and is refused.
        const bool fits = first ? (n >= 1 && n <= 3) : last ? n == 3 : (n == 2 || n == 3);
        if (!fits)
            return std::nullopt;
        for (const QChar c : groups[i]) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
    }
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return plain;
}

int decimalsTyped(const QString &plain)
{
    // Counts places as typed, trailing zeros included: "5.00" has two and fails a whole-number
    // field, while "12." has none and passes.
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(plain.size() - dot - 1);
}

NumberReading refused(const QString &message)
{
    return NumberReading { std::nullopt, message };
}

// The longest typed number read at all, blanks around it included: "1,00,00,00,000.000000"
// is 21 characters. Anything longer is refused before it is trimmed or matched.
constexpr qsizetype kLongestTypedNumber = 64;

} // namespace

NumberReading readNumber(const QString &text, const NumberField &field)
{
    if (text.size() > kLongestTypedNumber)
        return refused(QStringLiteral("%1 must be a number").arg(field.name));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // The field's own default is returned as it stands, without the decimal or range checks
        // below.
        if (field.whenEmpty)
            return NumberReading { field.whenEmpty, QString() };
        return refused(QStringLiteral("%1 is required").arg(field.name));
    }
    const std::optional<QString> plain = withoutGrouping(trimmed);
    // Accepts "12." and ".5", but not a lone sign or point, an exponent such as "1e5", or words.
    static const QRegularExpression plainNumber(QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)$"));
    if (!plain || !plainNumber.match(*plain).hasMatch())
        return refused(QStringLiteral("%1 must be a number").arg(field.name));
    // A field asking for more places than Decimal holds is cut to six, so excess decimals get
    // their own message here and do not reach the parse failure below.
    const int maxDecimals = qBound(0, field.maxDecimals, int(Decimal::kPlaces));
    if (decimalsTyped(*plain) > maxDecimals)
        return refused(maxDecimals == 0
                ? QStringLiteral("%1 must be a whole number").arg(field.name)
                : QStringLiteral("%1 can have at most %2 decimals").arg(field.name).arg(maxDecimals));
    const std::optional<Decimal> value = Decimal::parse(*plain);
    if (!value) { // well formed, so too many digits
        // There is no value to compare with the range, so the sign alone decides which bound the
        // message names.
        if (plain->startsWith(QLatin1Char('-')))
            return refused(QStringLiteral("%1 cannot be below %2").arg(field.name, boundText(field.minimum)));
        return refused(QStringLiteral("%1 cannot be above %2").arg(field.name, boundText(field.maximum)));
    }
    const QString outside = rangeProblem(*value, field);
    if (!outside.isEmpty())
        return refused(outside);
    return NumberReading { value, QString() };
}

QString rangeProblem(Decimal value, const NumberField &field)
{
    // Both bounds are inclusive: a value equal to the minimum or maximum passes.
    if (value < field.minimum) {
        if (field.minimum.isZero())
            return QStringLiteral("%1 cannot be negative").arg(field.name);
        return QStringLiteral("%1 cannot be below %2").arg(field.name, boundText(field.minimum));
    }
    if (value > field.maximum)
        return QStringLiteral("%1 cannot be above %2").arg(field.name, boundText(field.maximum));
    return QString();
}

QString boundText(Decimal bound)
{
    constexpr qint64 kCrore = 10000000;
    bool whole = false;
    const qint64 n = bound.toText().toLongLong(&whole);
    // Zero divides evenly by a crore, so it needs its own test to stay "0". 1000000000 / 10000000
    // gives "₹100 crore"; 15000000 leaves a remainder and a bound such as 1.5 is not whole, so
    // both keep their plain text.
    if (!whole || n == 0 || n % kCrore != 0)
        return bound.toText();
    return QStringLiteral("%1\u20B9%2 crore")
        .arg(n < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(n / kCrore));
}

MoneyReading readMoney(const QString &text, const NumberField &field)
{
    NumberField moneyField = field;
    // Only ever tightens the limit: a field of whole rupees keeps its 0.
    moneyField.maxDecimals = qMin(field.maxDecimals, 2);
    const NumberReading reading = readNumber(text, moneyField);
    if (!reading.ok())
        return MoneyReading { std::nullopt, reading.error };
    // Typed text has at most two decimals by now, so rounding changes nothing; it matters only for
    // a whenEmpty default with more, where 0.125 becomes 13 paise.
    return MoneyReading { roundToPaisa(Exact(*reading.value)), QString() };
}

} // namespace sorvik
