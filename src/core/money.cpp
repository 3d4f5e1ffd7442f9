/*
 * Does the exact arithmetic behind Money (whole paise), Decimal (whole units of 1/kScale) and
 * Exact (a reduced fraction). Stored doubles are read through their decimal text into an Exact,
 * calculations on Exact lose nothing, and rounding happens on the way back to Money or Decimal,
 * ties away from zero. A result out of range throws std::overflow_error instead of wrapping; the
 * tryFromStored functions turn that into an empty result, and the fromStored ones into zero.
 */
#include "core/money.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace sorvik {

namespace {

using UInt128 = unsigned __int128;

// Signed overflow is undefined in C++, so it has to be caught by the builtin, not by a test on the
// result.
Int128 checkedAdd(Int128 a, Int128 b)
{
    Int128 r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("exact amount out of range");
    return r;
}

Int128 checkedMul(Int128 a, Int128 b)
{
    Int128 r;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("exact amount out of range");
    return r;
}

UInt128 magnitude(Int128 v)
{
    // Negating the lowest Int128 as a signed value would overflow; unsigned subtraction wraps to
    // the right magnitude.
    return v < 0 ? UInt128(0) - UInt128(v) : UInt128(v);
}

// Euclid's algorithm: 250 and 100 leave 50, then 0, so the answer is 50. With a zero `a` it
// returns `b`, which makes a zero fraction 0/1.
UInt128 gcd(UInt128 a, UInt128 b)
{
    while (b != 0) {
        const UInt128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

Int128 pow10(int n)
{
    Int128 r = 1;
    for (int i = 0; i < n; ++i)
        r = checkedMul(r, 10);
    return r;
}

// value * scale rounded to a whole number, ties away from zero.
Int128 roundHalfAwayFromZero(const Exact &value, Int128 scale)
{
    const Int128 n = checkedMul(value.numerator(), scale);
    const Int128 d = value.denominator();
    // Division cuts toward zero and the remainder decides: 1.005 at scale 100 is 20100/200, so q
    // is 100 with 100 left, and 100 >= 200 - 100 moves it to 101. Comparing with d - rest avoids
    // doubling the remainder.
    Int128 q = n / d;
    const UInt128 rest = magnitude(n % d);
    if (rest >= UInt128(d) - rest)
        q = checkedAdd(q, n < 0 ? -1 : 1);
    return q;
}

std::int64_t toInt64(Int128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("amount out of range");
    return static_cast<std::int64_t>(v);
}

// The stored double read as its shortest decimal text ("1.005" for the double
// nearest 1.005), so a stored figure means what was written. Values too small
// to show in six places read as zero.
std::optional<Exact> exactFromStored(double stored)
{
    if (!std::isfinite(stored))
        return std::nullopt;
    if (stored == 0)
        return Exact();
    char buffer[64];
    // Scientific form has one digit before the dot, so the exponent alone gives the size for the
    // range checks below.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, stored, std::chars_format::scientific);
    const std::string text(buffer, written.ptr);
    const size_t e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    if (exponent < -10)
        return Exact();
    // With the shortest text's 17 digits at most, these two limits keep the digits and the powers
    // of ten below within Int128.
    if (exponent > 30)
        return std::nullopt;
    Int128 digits = 0;
    int fractionDigits = 0;
    bool afterDot = false;
    for (size_t i = 0; i < e; ++i) {
        const char c = text[i];
        if (c == '-')
            continue;
        if (c == '.') {
            afterDot = true;
            continue;
        }
        digits = digits * 10 + (c - '0');
        if (afterDot)
            ++fractionDigits;
    }
    if (stored < 0)
        digits = -digits;
    // 1234.5 is written 1.2345e+03: digits 12345, four of them after the dot, shift 3 - 4 = -1, so
    // the result is 12345/10.
    const int shift = exponent - fractionDigits;
    if (shift >= 0)
        return Exact::fraction(checkedMul(digits, pow10(shift)), 1);
    return Exact::fraction(digits, pow10(-shift));
}

// Every whole number up to this one is a double exactly.
constexpr std::int64_t kExactDoubleLimit = std::int64_t(1) << 53;

double parseDouble(const std::string &text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// ---- Exact ----

Exact Exact::fraction(Int128 numerator, Int128 denominator)
{
    if (denominator == 0)
        throw std::domain_error("division by zero");
    // The sign always moves to the numerator; comparing and rounding both rely on a denominator
    // above zero.
    if (denominator < 0) {
        numerator = checkedMul(numerator, -1);
        denominator = checkedMul(denominator, -1);
    }
    const UInt128 g = gcd(magnitude(numerator), UInt128(denominator));
    Exact e;
    e.num = g > 1 ? numerator / Int128(g) : numerator;
    e.den = g > 1 ? denominator / Int128(g) : denominator;
    return e;
}

Exact Exact::whole(std::int64_t n)
{
    return fraction(n, 1);
}

// The initialisers hold the unreduced fraction and the body reduces it: 250 paise is 250/100, then
// 5/2.
Exact::Exact(Money m)
    : num(m.paise())
    , den(100)
{
    *this = fraction(num, den);
}

Exact::Exact(Decimal d)
    : num(d.units())
    , den(Decimal::kScale)
{
    *this = fraction(num, den);
}

Exact operator+(const Exact &a, const Exact &b)
{
    // Like denominators skip the cross products, which keeps the numbers small and further from an
    // overflow.
    if (a.den == b.den)
        return Exact::fraction(checkedAdd(a.num, b.num), a.den);
    return Exact::fraction(
        checkedAdd(checkedMul(a.num, b.den), checkedMul(b.num, a.den)), checkedMul(a.den, b.den));
}

Exact operator-(const Exact &a, const Exact &b)
{
    return a + (-b);
}

Exact operator*(const Exact &a, const Exact &b)
{
    // Cross-reduce first so that products of reduced fractions stay small.
    const Exact left = Exact::fraction(a.num, b.den);
    // 2/3 times 9/4 pairs 2 with 4 and 9 with 3, giving 1/2 and 3/1, so the product is 3/2.
    const Exact right = Exact::fraction(b.num, a.den);
    return Exact::fraction(checkedMul(left.num, right.num), checkedMul(left.den, right.den));
}

Exact operator/(const Exact &a, const Exact &b)
{
    if (b.num == 0)
        throw std::domain_error("division by zero");
    // A negative divisor puts a negative number below the line, and fraction() moves the sign up.
    return a * Exact::fraction(b.den, b.num);
}

Exact Exact::operator-() const
{
    return fraction(checkedMul(num, -1), den);
}

std::strong_ordering operator<=>(const Exact &a, const Exact &b)
{
    // Cross products keep the order because both denominators are positive: 1/3 against 2/5
    // compares 5 with 6. Very large fractions can throw here.
    const Int128 left = checkedMul(a.num, b.den);
    const Int128 right = checkedMul(b.num, a.den);
    return left <=> right;
}

// ---- Money ----

Money roundToPaisa(const Exact &value)
{
    return Money::fromPaise(toInt64(roundHalfAwayFromZero(value, 100)));
}

Money Money::fromRupees(std::int64_t rupees)
{
    return fromPaise(toInt64(checkedMul(rupees, 100)));
}

std::optional<Money> Money::tryFromStored(double stored)
{
    const std::optional<Exact> exact = exactFromStored(stored);
    if (!exact)
        return std::nullopt;
    try {
        // An amount can be a valid Exact and still not fit: 1e20 rupees passes the check above but
        // exceeds 64 bits of paise.
        return roundToPaisa(*exact);
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

Money Money::fromStored(double stored)
{
    // An unusable figure becomes zero here; a caller that must tell it from a real zero needs
    // tryFromStored.
    return tryFromStored(stored).value_or(Money());
}

double Money::toStored() const
{
    // Both numbers are exact doubles, and a double division rounds to the
    // nearest double of the exact quotient: the one the text reads as too.
    if (p >= -kExactDoubleLimit && p <= kExactDoubleLimit)
        return double(p) / 100.0;
    // Past 2^53 the conversion of p would round once and the division again; parsing the text
    // rounds once.
    return parseDouble(toPlainText().toStdString());
}

Money Money::abs() const
{
    return p < 0 ? -*this : *this;
}

QString Money::toPlainText() const
{
    // The sign is added last, from p itself: -5 paise has a whole part of 0, which could not carry
    // the minus of "-0.05".
    const UInt128 m = magnitude(p);
    const auto whole = static_cast<unsigned long long>(m / 100);
    const auto cents = static_cast<unsigned>(m % 100);
    QString text = QString::number(whole) + QLatin1Char('.')
        + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    return p < 0 ? QLatin1Char('-') + text : text;
}

Money operator+(Money a, Money b)
{
    // Widened first, so the sum of two 64-bit values cannot overflow before toInt64 checks it.
    return Money::fromPaise(toInt64(Int128(a.p) + b.p));
}

Money operator-(Money a, Money b)
{
    return Money::fromPaise(toInt64(Int128(a.p) - b.p));
}

Money Money::operator-() const
{
    return fromPaise(toInt64(-Int128(p)));
}

// ---- Decimal ----

Decimal Decimal::fromInt(std::int64_t n)
{
    return Decimal(toInt64(checkedMul(n, kScale)));
}

Decimal Decimal::fromMoney(Money m)
{
    return Decimal(toInt64(checkedMul(m.paise(), kScale / 100)));
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    Int128 units = 0;
    int wholeDigits = 0;
    int fractionDigits = 0;
    bool dot = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !dot) {
            dot = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (dot) {
            // A digit beyond kPlaces is refused, not rounded, even when it is a zero.
            if (++fractionDigits > kPlaces)
                return std::nullopt;
        } else if (++wholeDigits > 19) {
            return std::nullopt;
        }
        units = units * 10 + (c.unicode() - '0');
    }
    // Refuses "", "-" and "."; ".5" and "5." both pass.
    if (wholeDigits + fractionDigits == 0)
        return std::nullopt;
    // Scales up for the places not written: "2.5" has units 25 and one place, so with six places
    // it is multiplied by 10^5 to 2500000.
    units *= pow10(kPlaces - fractionDigits);
    if (negative)
        units = -units;
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return Decimal(static_cast<std::int64_t>(units));
}

std::optional<Decimal> Decimal::tryFromStored(double stored)
{
    const std::optional<Exact> exact = exactFromStored(stored);
    if (!exact)
        return std::nullopt;
    try {
        return Decimal(toInt64(roundHalfAwayFromZero(*exact, kScale)));
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

Decimal Decimal::fromStored(double stored)
{
    return tryFromStored(stored).value_or(Decimal());
}

double Decimal::toStored() const
{
    // As for Money: an exact division, rounded as the text would read.
    if (u >= -kExactDoubleLimit && u <= kExactDoubleLimit)
        return double(u) / double(kScale);
    return parseDouble(toText().toStdString());
}

QString Decimal::toText() const
{
    const UInt128 m = magnitude(u);
    const auto whole = static_cast<unsigned long long>(m / kScale);
    auto fraction = static_cast<unsigned long long>(m % kScale);
    QString text = QString::number(whole);
    if (fraction != 0) {
        // Padded to full width before the zeros are cut: 2050000 units leave 50000, written
        // "050000" and trimmed to "05", so the text is "2.05". Without the padding it would read
        // "2.5".
        QString digits = QStringLiteral("%1").arg(fraction, kPlaces, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return u < 0 ? QLatin1Char('-') + text : text;
}

Decimal operator+(Decimal a, Decimal b)
{
    return Decimal(toInt64(Int128(a.u) + b.u));
}

Decimal operator-(Decimal a, Decimal b)
{
    return Decimal(toInt64(Int128(a.u) - b.u));
}

Decimal Decimal::operator-() const
{
    // Widened because the lowest 64-bit value has no positive counterpart; toInt64 then throws.
    return Decimal(toInt64(-Int128(u)));
}

} // namespace sorvik
