#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// Exact money. Amounts are whole paise; quantities and unit prices are exact
// decimals; products and shares are exact fractions until the one rounding
// step, roundToPaisa(), turns them into paise (ties away from zero on the
// exact value). Doubles appear only at the storage edge (fromStored /
// toStored), because stored columns stay JSON numbers.
namespace sorvik {

__extension__ typedef __int128 Int128;

class Decimal;
class Money;

// An exact fraction in 128 bits, kept in lowest terms. Arithmetic that would
// not fit throws std::overflow_error; the number readers' ranges keep every
// real document far from that.
class Exact
{
public:
    Exact() = default;
    Exact(Money m); // NOLINT: a money value is an exact value
    Exact(Decimal d); // NOLINT: a decimal is an exact value
    static Exact fraction(Int128 numerator, Int128 denominator);
    static Exact whole(std::int64_t n);

    Int128 numerator() const { return num; }
    Int128 denominator() const { return den; }
    bool isZero() const { return num == 0; }
    bool isNegative() const { return num < 0; }

    friend Exact operator+(const Exact &a, const Exact &b);
    friend Exact operator-(const Exact &a, const Exact &b);
    friend Exact operator*(const Exact &a, const Exact &b);
    // Throws std::domain_error on a zero divisor.
    friend Exact operator/(const Exact &a, const Exact &b);
    Exact operator-() const;
    friend bool operator==(const Exact &a, const Exact &b) = default;
    friend std::strong_ordering operator<=>(const Exact &a, const Exact &b);

private:
    Int128 num = 0;
    Int128 den = 1;
};

// Whole paise in 64 bits. No conversion from or to double except the two
// named storage functions.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromPaise(std::int64_t paise) { return Money(paise); }
    static Money fromRupees(std::int64_t rupees);
    // A stored column value: its shortest decimal text, rounded to the paisa.
    // A non-finite or out-of-range value gives std::nullopt.
    static std::optional<Money> tryFromStored(double stored);
    // As tryFromStored; a value that cannot be money reads as zero (columns
    // never hold one: both backends refuse non-finite numbers).
    static Money fromStored(double stored);
    // The double nearest to the amount, for a stored column.
    double toStored() const;

    constexpr std::int64_t paise() const { return p; }
    constexpr bool isZero() const { return p == 0; }
    constexpr bool isNegative() const { return p < 0; }
    Money abs() const;
    // "1234.50", "-0.05": two decimals, no grouping, no symbol.
    QString toPlainText() const;

    friend Money operator+(Money a, Money b);
    friend Money operator-(Money a, Money b);
    Money operator-() const;
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    constexpr explicit Money(std::int64_t paise)
        : p(paise)
    {
    }
    std::int64_t p = 0;
};

// The one rounding step from an exact value to money: to the paisa, ties away
// from zero. Throws std::overflow_error beyond 64-bit paise.
Money roundToPaisa(const Exact &value);

// A fixed-point decimal with six places in 64 bits (up to about 9.2e12),
// for quantities, unit prices and rates.
class Decimal
{
public:
    static constexpr int kPlaces = 6;
    static constexpr std::int64_t kScale = 1000000;

    constexpr Decimal() = default;
    static constexpr Decimal fromUnits(std::int64_t units) { return Decimal(units); }
    static Decimal fromInt(std::int64_t n);
    static Decimal fromMoney(Money m);
    // Plain text: optional sign, digits, optional '.' and at most six more
    // digits. No spaces, grouping, exponents or words (the number reader
    // handles what people type). std::nullopt when not such a number or out
    // of range.
    static std::optional<Decimal> parse(QStringView text);
    // A stored column value read through its shortest decimal text; more
    // than six places are rounded away (ties away from zero).
    static std::optional<Decimal> tryFromStored(double stored);
    static Decimal fromStored(double stored); // zero when not representable
    double toStored() const;

    constexpr std::int64_t units() const { return u; }
    constexpr bool isZero() const { return u == 0; }
    constexpr bool isNegative() const { return u < 0; }
    // Shortest plain text: "1.5", "2", "-0.125".
    QString toText() const;

    friend Decimal operator+(Decimal a, Decimal b);
    friend Decimal operator-(Decimal a, Decimal b);
    Decimal operator-() const;
    friend constexpr bool operator==(Decimal a, Decimal b) = default;
    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;

private:
    constexpr explicit Decimal(std::int64_t units)
        : u(units)
    {
    }
    std::int64_t u = 0;
};

} // namespace sorvik
