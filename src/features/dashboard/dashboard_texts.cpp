#include "features/dashboard/dashboard_texts.h"

#include "core/app_globals.h"
#include "core/number_format.h"

#include <algorithm>
#include <cmath>

namespace sorvik::dashboard_texts {

namespace {

QString thousands(double value)
{
    return QStringLiteral("₹") + fmt::fixedN(value / 1000, 1) + QStringLiteral("k");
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

QString stockValueText(double stockValue, bool shown)
{
    return shown ? fmt::rupees0(stockValue) : QStringLiteral("Hidden");
}

QString toReceiveText(double customerBalanceSum)
{
    return fmt::rupees0(customerBalanceSum);
}

QString toPayText(double supplierBalanceSum)
{
    return fmt::rupees0(std::abs(supplierBalanceSum));
}

QString cashBankValueText(double cash, double bank)
{
    return fmt::rupees2(cash + bank);
}

QString cashBankLineText(double cash, double bank)
{
    return QStringLiteral("Cash ") + fmt::rupees2(cash) + QStringLiteral("  •  Bank ") + fmt::rupees2(bank);
}

QString pendingValueText(int count, double amount)
{
    return count == 0 ? QStringLiteral("None pending") : fmt::rupees2(amount);
}

QString pendingLineText(int count)
{
    if (count == 0)
        return QStringLiteral("No pending bank or cheque transfers");
    return QStringLiteral("%1 transfer%2 (Bank/Cheque)").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString nearExpiryHeading(int days)
{
    return QStringLiteral("Expiring within %1 days").arg(days);
}

GoalTexts goalTexts(double totalSales, double goal)
{
    const double g = goal > 0 ? goal : 1;
    GoalTexts texts;
    texts.amounts = thousands(totalSales);
    texts.target = QStringLiteral("/ ") + thousands(goal);
    texts.progress = std::clamp(totalSales / g, 0.0, 1.0);
    texts.percent = fmt::fixed0(totalSales / g * 100) + QStringLiteral("% Complete");
    texts.left = thousands(std::max(goal - totalSales, 0.0)) + QStringLiteral(" Left");
    return texts;
}

double goalFromText(const QString &text)
{
    return fmt::parseNumber(text, kDefaultGoal);
}

double chartTop(const QList<SalesDay> &days)
{
    double top = 0;
    for (const SalesDay &day : days)
        top = std::max(top, day.amount);
    return top < 1 ? 1 : top;
}

QString chartAxisLabel(double value)
{
    return QStringLiteral("₹") + fmt::fixed0(value / 1000) + QStringLiteral("k");
}

QString chartDayLabel(const QString &day)
{
    const QStringList parts = day.split(QLatin1Char('-'));
    if (parts.size() < 3)
        return day;
    return parts[2] + QLatin1Char('/') + parts[1];
}

} // namespace sorvik::dashboard_texts
