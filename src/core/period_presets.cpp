/*
 * Turns a preset name and a reference day into whole-day bounds, and single days into the
 * timestamp text for those bounds. The presets that have a range all go through months(). The
 * names compared in periodRange() must match those in periodPresetNames() letter for letter, or a
 * choice silently loses its date bounds.
 */
#include "core/period_presets.h"

namespace sorvik {

namespace {

DateRange months(int year, int firstMonth, int count)
{
    const QDate start(year, firstMonth, 1);
    // Going one day back from the first of the following month suits every month length: February
    // 2024 ends on the 29th.
    return { start, start.addMonths(count).addDays(-1) };
}

} // namespace

QStringList periodPresetNames()
{
    return { QStringLiteral("This Month"), QStringLiteral("Last Month"), QStringLiteral("This Quarter"),
        QStringLiteral("This Year"), QStringLiteral("All Time") };
}

QStringList monthChoiceNames()
{
    return { QStringLiteral("All"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
        QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
        QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
        QStringLiteral("Dec") };
}

std::optional<DateRange> periodRange(const QString &preset, QDate today)
{
    if (!today.isValid())
        return std::nullopt;
    if (preset == QLatin1String("This Month"))
        return months(today.year(), today.month(), 1);
    if (preset == QLatin1String("Last Month")) {
        // January steps back to December of the year before, so the year must come from the
        // shifted date.
        const QDate previous = QDate(today.year(), today.month(), 1).addMonths(-1);
        return months(previous.year(), previous.month(), 1);
    }
    // Integer division finds the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7, so
    // July to September.
    if (preset == QLatin1String("This Quarter"))
        return months(today.year(), (today.month() - 1) / 3 * 3 + 1, 3);
    if (preset == QLatin1String("This Year"))
        return months(today.year(), 1, 12);
    return std::nullopt;
}

QString rangeStartIso(QDate day)
{
    return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
}

QString rangeEndIso(QDate day)
{
    return day.toString(Qt::ISODate) + QStringLiteral("T23:59:59.999");
}

} // namespace sorvik
