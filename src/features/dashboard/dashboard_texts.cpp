/*
 * Turns dashboard figures into display strings and works out the sales chart's axis. Amounts shown
 * in thousands and the goal's percentage are rounded in whole paise, while the progress share and
 * the axis use doubles because they are only drawn. chartScale builds on chartTop for its range
 * and on chartAxisLabel for its labels. Apart from companyTitle, which reads the session's company
 * name, results depend on the arguments alone.
 */
#include "features/dashboard/dashboard_texts.h"

#include "core/number_format.h"
#include "core/number_reader.h"
#include "shared/desktop/session/app_globals.h"

#include <algorithm>
#include <cmath>

namespace sorvik::dashboard_texts {

namespace {

// numerator / denominator to the nearest whole number, halves away from
// zero; the denominator is above zero.
std::int64_t nearestWhole(Int128 numerator, Int128 denominator)
{
    // Rounds the magnitude and puts the sign back, since integer division cuts towards zero. For
    // -5 / 2: (10 + 2) / 4 = 3, so -3.
    const Int128 magnitude = numerator < 0 ? -numerator : numerator;
    const Int128 whole = (magnitude * 2 + denominator) / (denominator * 2);
    return static_cast<std::int64_t>(numerator < 0 ? -whole : whole);
}

// The amount in whole units of `paisePerUnit` paise, halves away from zero.
std::int64_t roundedUnits(Money amount, std::int64_t paisePerUnit)
{
    return nearestWhole(amount.paise(), paisePerUnit);
}

// "₹75.0k": thousands of rupees to one decimal, no sign on a zero.
QString thousands(Money amount)
{
    // The sign is taken after rounding: -₹30 rounds to 0 and shows "₹0.0k", while -₹50 rounds to
    // -1 and shows "₹-0.1k".
    const std::int64_t hundreds = roundedUnits(amount, 10000); // ₹100 each
    const std::int64_t magnitude = hundreds < 0 ? -hundreds : hundreds;
    return QStringLiteral("₹") + (hundreds < 0 ? QStringLiteral("-") : QString())
        + QString::number(magnitude / 10) + QLatin1Char('.') + QString::number(magnitude % 10)
        + QStringLiteral("k");
}

} // namespace

QString greetingForHour(int hour)
{
    if (hour < 12)
        return QStringLiteral("Good Morning");
    if (hour < 17)
        return QStringLiteral("Good Afternoon");
    return QStringLiteral("Good Evening");
}

QString companyTitle()
{
    return AppGlobals::currentCompanyName.value_or(QStringLiteral("Sorvik ERP"));
}

QString hiddenFigureText()
{
    return QStringLiteral("Hidden");
}

QString stockValueText(Money stockValue, bool shown)
{
    return shown ? fmt::rupees0(stockValue) : hiddenFigureText();
}

QString toReceiveText(Money customerBalanceSum)
{
    return fmt::rupees0(customerBalanceSum);
}

QString toPayText(Money supplierBalanceSum)
{
    return fmt::rupees0(supplierBalanceSum.abs());
}

QString cashBankValueText(Money cash, Money bank)
{
    return fmt::rupees2(cash + bank);
}

QString cashBankLineText(Money cash, Money bank)
{
    return QStringLiteral("Cash ") + fmt::rupees2(cash) + QStringLiteral("  •  Bank ") + fmt::rupees2(bank);
}

QString pendingValueText(int count, Money amount)
{
    // The count decides, not the amount: pending payments that add up to zero still show a figure.
    return count == 0 ? QStringLiteral("None pending") : fmt::rupees2(amount);
}

QString pendingLineText(int count)
{
    if (count == 0)
        return QStringLiteral("No pending bank or cheque transfers");
    return QStringLiteral("%1 transfer%2 (Bank/Cheque)")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString nearExpiryHeading(int days)
{
    return QStringLiteral("Expiring within %1 days").arg(days);
}

GoalTexts goalTexts(Money totalSales, Money goal)
{
    // Keeps the divisor above zero. The target text below still shows the goal as given.
    const Money g = goal > Money() ? goal : Money::fromRupees(1);
    // The share is only drawn and shown to whole percents.
    const double share = double(totalSales.paise()) / double(g.paise());
    GoalTexts texts;
    texts.amounts = thousands(totalSales);
    texts.target = QStringLiteral("/ ") + thousands(goal);
    texts.progress = std::clamp(share, 0.0, 1.0);
    // Widened before multiplying, so a large total times 100 can't overflow. Sales of ₹75,000
    // against ₹50,000 give "150% Complete" while progress stops at 1.0.
    texts.percent = QString::number(nearestWhole(Int128(totalSales.paise()) * 100, g.paise()))
        + QStringLiteral("% Complete");
    texts.left = thousands(std::max(goal - totalSales, Money())) + QStringLiteral(" Left");
    return texts;
}

GoalReading goalFromText(const QString &text)
{
    NumberField field;
    field.name = QStringLiteral("Target Revenue");
    field.maxDecimals = 2;
    const MoneyReading read = readMoney(text, field);
    // Exactly one side is filled: a refused text carries its error and no goal, a good one a goal
    // and an empty error.
    if (!read.ok())
        return { std::nullopt, read.error };
    return { read.value->toStored(), QString() };
}

double chartTop(const QList<SalesDay> &days)
{
    Money top;
    for (const SalesDay &day : days)
        top = std::max(top, day.amount);
    // An empty list or days without positive sales end here as 1, which also keeps the logarithm
    // in chartScale finite.
    return top < Money::fromRupees(1) ? 1 : top.toStored();
}

ChartScale chartScale(const QList<SalesDay> &days)
{
    const double top = chartTop(days);
    // The smallest "nice" step that covers the top in four steps, never
    // below a rupee.
    const double rough = top / 4;
    // The power of ten at or below the rough step. For a top of 1,500 the rough step is 375 and
    // the power 100; 100 and 200 are too small, so the step is 500 and three steps reach the top.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // Stands when even 5 times the power is too small: a top of 2,800 needs 700, so the step
    // becomes 1,000.
    double step = 10 * power;
    for (const double factor : { 1.0, 2.0, 5.0 }) {
        if (factor * power >= rough) {
            step = factor * power;
            break;
        }
    }
    // A top of 2 would give steps of 0.5, whose whole-rupee labels could repeat; steps of 1 give
    // ₹0, ₹1, ₹2.
    step = std::max(step, 1.0);
    // The small deduction stops a rounding error in the division from adding a step above an exact
    // multiple.
    const int count = int(std::ceil(top / step - 1e-9));
    ChartScale scale;
    for (int i = 0; i <= count; ++i) {
        scale.ticks.append(step * i);
        scale.labels.append(chartAxisLabel(step * i));
    }
    return scale;
}

QString chartAxisLabel(double value)
{
    if (std::abs(value) < 1000)
        return QStringLiteral("₹") + fmt::fixed0(value);
    // Ticks are whole rupees, so three decimals of thousands keep them apart.
    QString thousands = fmt::fixedN(value / 1000, 3);
    // Stops at the decimal point, so "10.000" becomes "10." and then "10", not "1".
    while (thousands.endsWith(QLatin1Char('0')))
        thousands.chop(1);
    if (thousands.endsWith(QLatin1Char('.')))
        thousands.chop(1);
    return QStringLiteral("₹") + thousands + QStringLiteral("k");
}

QString chartDayLabel(const QString &day)
{
    const QStringList parts = day.split(QLatin1Char('-'));
    if (parts.size() < 3)
        return day;
    return parts[2] + QLatin1Char('/') + parts[1];
}

} // namespace sorvik::dashboard_texts
