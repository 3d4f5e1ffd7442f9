#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QString>

// Money and number texts as the screens and documents show them. Rounding is
// on the double's exact value with ties away from zero (printf's "%.2f" would
// turn 0.125 into "0.12"), and a value that rounds to zero never shows a sign.
namespace sorvik::fmt {

// Two decimals: 0.125 -> "0.13", 2.5 -> "2.50", -0.004 -> "0.00".
QString fixed2(double v);
// No decimals: 2.5 -> "3", -2.5 -> "-3".
QString fixed0(double v);
// Any number of decimals (0..20), same rounding as fixed2.
QString fixedN(double v, int decimals);

// Exact amounts: two decimals as they are, "₹" before.
QString fixed2(Money m);
QString rupees2(Money m);
// Whole rupees, halves away from zero, no sign on a zero: 2.50 -> "₹3".
QString rupees0(Money m);

// "₹" + fixed2(v) and "₹" + fixed0(v).
QString rupees2(double v);
QString rupees0(double v);

// Whole part in comma groups of three: 1234567.5, 2 -> "1,234,567.50".
QString grouped(double v, int decimals);
// An exact amount the same way, two decimals: "1,234,567.50".
QString grouped(Money m);

// The value as it was stored: 450 -> "450", 99.5 -> "99.5", 0.1 + 0.2 ->
// "0.30000000000000004" (shortest text that reads back to the same double,
// never in exponent form).
QString asStored(double v);

// A double's plain text with at least one decimal: 12 -> "12.0".
QString plainDecimal(double v);
// Exact decimals: the shortest text with at least one decimal ("12.0",
// "2.675"), and a fixed number of decimals (0..6) rounded on the decimal
// value, ties away from zero (18.25 -> "18.3").
QString plainDecimal(Decimal d);
QString fixedN(Decimal d, int decimals);
// A unit price as money: "₹" and two decimals, or the three a price may
// hold when it has them ("₹380.00", "₹12.345").
QString rupeesPrice(Decimal d);

// Reads a number typed or imported by the user: surrounding spaces are
// ignored; anything else that is not a plain finite number ("1,500", "abc",
// "", "inf") gives the fallback.
double parseNumber(const QString &text, double fallback = 0);

// True when the two amounts differ by less than the tolerance.
bool sameAmount(double a, double b, double tolerance = 0.0001);

// Local time as ISO text with milliseconds and no zone:
// "2026-12-14T10:05:00.000".
QString localIsoMs(const QDateTime &t);

} // namespace sorvik::fmt
