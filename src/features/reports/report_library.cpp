/*
 * Builds a report's description from its registry entry when asked, and supplies a placeholder
 * table for names that have none.
 */
#include "features/reports/report_library.h"

#include "features/reports/report_registry.h"

namespace sorvik::reports {

std::optional<ReportDefinition> findReport(const QString &name)
{
    const ReportEntry *entry = findReportEntry(name);
    // An entry that opens its own screen has no builder, so it gives none just as an unknown name
    // does.
    if (!entry || !entry->definition)
        return std::nullopt;
    return entry->definition();
}

QList<ReportColumn> pendingColumns()
{
    return { { QStringLiteral("Status"), ValueFormat::Text },
        { QStringLiteral("Message"), ValueFormat::Text } };
}

ReportRows pendingRows(const QString &name)
{
    return {
        { { QStringLiteral("Pending"), QStringLiteral("Module '%1' is under construction.").arg(name) } }
    };
}

} // namespace sorvik::reports
