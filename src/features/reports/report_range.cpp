/*
 * Works out the days a report opens on and offers, and turns a chosen range into the bounds its
 * reads filter by.
 */
#include "features/reports/report_range.h"

namespace sorvik::reports {

DateRange openingRange(QDate today)
{
    // Dereferenced unchecked, so periodRange must know this label.
    return *periodRange(QStringLiteral("This Month"), today);
}

bool showsDateFilter(const QString &reportName)
{
    // Matched anywhere in the name and by case: "Low Stock Summary Report" hides the panel, "Party
    // Statement" keeps it.
    for (const char *word : { "Stock", "Parties", "Batch" })
        if (reportName.contains(QLatin1String(word)))
            return false;
    return true;
}

sorvik::DateBounds pickableDays(QDate today)
{
    return { QDate(2020, 1, 1), today };
}

ReportPeriod reportPeriod(const QString &companyId, const DateRange &range)
{
    return { companyId, rangeStartIso(range.start), rangeEndIso(range.end) };
}

QString panelDayText(QDate day)
{
    return day.toString(QStringLiteral("d/M/yyyy"));
}

} // namespace sorvik::reports
