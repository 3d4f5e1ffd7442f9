#pragma once

#include "core/money.h"

#include <QString>

#include <optional>

// The one reader for numbers people type. Surrounding spaces are ignored and
// grouping commas are accepted ("1,500", "1,50,000"); anything else that is
// not a plain number (letters, "", "nan", "inf", exponents, values beyond the
// field's range, more than six decimals) is refused with a message naming
// the field. Nothing typed is ever read as 0 in its place.
namespace sorvik {

struct NumberField
{
    QString name; // as the screen labels it: "Unit Price"
    Decimal minimum = Decimal::fromInt(0);
    Decimal maximum = Decimal::fromInt(1000000000); // 100 crore
    // What an empty field means; without one an empty field is refused.
    std::optional<Decimal> whenEmpty;
    // Money fields refuse more than two decimals.
    int maxDecimals = Decimal::kPlaces;
};

struct NumberReading
{
    std::optional<Decimal> value;
    QString error; // empty when value is set

    bool ok() const { return value.has_value(); }
};

NumberReading readNumber(const QString &text, const NumberField &field);

// The message for a value outside the field's range ("Paid Qty cannot be
// negative"), or "" when it lies within; for figures already read.
QString rangeProblem(Decimal value, const NumberField &field);

// A bound as an owner reads it in a refusal: the money ceiling is
// "₹100 crore", not a run of ten digits; other bounds as written.
QString boundText(Decimal bound);

// The same reading as money (a field whose maxDecimals is at most 2 gives
// the exact paise it was typed with).
struct MoneyReading
{
    std::optional<Money> value;
    QString error;

    bool ok() const { return value.has_value(); }
};

MoneyReading readMoney(const QString &text, const NumberField &field);

} // namespace sorvik
