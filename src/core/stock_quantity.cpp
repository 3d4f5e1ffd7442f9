#include "core/stock_quantity.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <optional>

namespace sorvik::stock {

namespace {

constexpr int kMaxScale = 9;
constexpr double kMaxMagnitude = 1e9; // keeps digits × 10^scale within 64 bits

// A finite number as digits and a count of decimals, from its shortest form.
struct Decimal
{
    qint64 digits = 0;
    int scale = 0;
};

std::optional<Decimal> decimalOf(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= kMaxMagnitude)
        return std::nullopt;
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const int scale = point < 0 ? 0 : int(text.size() - point - 1);
    if (scale > kMaxScale)
        return std::nullopt;
    QString digits = text;
    if (point >= 0)
        digits.remove(point, 1);
    bool ok = false;
    const qint64 whole = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Decimal{whole, scale};
}

qint64 scaled(qint64 digits, int by)
{
    for (int i = 0; i < by; ++i)
        digits *= 10;
    return digits;
}

double valueOf(qint64 digits, int scale)
{
    // Text to number gives the nearest double to the exact decimal.
    QString text = QString::number(std::llabs(digits)).rightJustified(scale + 1, QLatin1Char('0'));
    if (scale > 0)
        text.insert(text.size() - scale, QLatin1Char('.'));
    if (digits < 0)
        text.prepend(QLatin1Char('-'));
    return text.toDouble();
}

} // namespace

double addQuantities(double a, double b)
{
    const std::optional<Decimal> x = decimalOf(a);
    const std::optional<Decimal> y = decimalOf(b);
    if (!x || !y)
        return a + b; // beyond any stock a shop keeps
    const int scale = std::max(x->scale, y->scale);
    return valueOf(scaled(x->digits, scale - x->scale) + scaled(y->digits, scale - y->scale), scale);
}

double negateQuantity(double quantity)
{
    return quantity == 0 ? 0.0 : -quantity;
}

bool isZeroQuantity(double quantity)
{
    return quantity == 0;
}

} // namespace sorvik::stock
