#pragma once

#include "core/money.h"
#include "features/dashboard/dashboard_figures.h"

#include <QList>
#include <QString>

#include <optional>

// The texts the dashboard shows, apart from its widgets.
namespace sorvik::dashboard_texts {

inline constexpr double kDefaultGoal = 100000;

// "Good Morning" (0-11), "Good Afternoon" (12-16), "Good Evening" (17-23).
QString greetingForHour(int hour);
// The company name, or "Sorvik ERP" when none is chosen.
QString companyTitle();

// In place of a figure the user may not see (a switch or a permission).
QString hiddenFigureText(); // "Hidden"

// "₹1235": whole rupees, halves away from zero, keeping the sign ("₹-3").
QString stockValueText(Money stockValue, bool shown); // "Hidden" when not shown
QString toReceiveText(Money customerBalanceSum); // keeps its sign
QString toPayText(Money supplierBalanceSum); // absolute value
QString cashBankValueText(Money cash, Money bank);
QString cashBankLineText(Money cash, Money bank);
QString pendingValueText(int count, Money amount); // "None pending" at 0
QString pendingLineText(int count); // "3 transfers (Bank/Cheque)"
QString nearExpiryHeading(int days); // "Expiring within 90 days"

// The goal card against the period's total sales.
struct GoalTexts
{
    QString amounts; // "₹75.0k" and "/ ₹50.0k"
    QString target;
    double progress = 0; // 0..1
    QString percent; // "150% Complete", not capped
    QString left; // "₹0.0k Left"
};
// A goal of zero or less counts as ₹1 for the share.
GoalTexts goalTexts(Money totalSales, Money goal);
// The goal dialog's field read by the one number reader as an amount
// ("2,50,000" is 250000); text that is none gives the field's message.
struct GoalReading
{
    std::optional<double> goal;
    QString error;
};
GoalReading goalFromText(const QString &text);

// The sales chart's scale, in drawing values: the largest day (at least 1
// rupee), and the left axis from 0 in steps of 1, 2 or 5 times a power of
// ten, at most four of them, up to the first step at or above that day; so
// neighbouring labels always differ (0-1,500 gives ₹0, ₹500, ₹1k, ₹1.5k).
double chartTop(const QList<SalesDay> &days);
struct ChartScale
{
    QList<double> ticks; // from 0 up; the last is the axis' top
    QStringList labels; // one per tick
};
ChartScale chartScale(const QList<SalesDay> &days);
// Whole rupees below 1,000, thousands above: "₹500", "₹1.5k", "₹12k".
QString chartAxisLabel(double value);
// "2025-03-07" -> "07/03".
QString chartDayLabel(const QString &day);

} // namespace sorvik::dashboard_texts
