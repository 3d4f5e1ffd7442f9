/*
 * Builds the catalogue's cards from the report registry and turns a chosen name into the route to
 * open, falling back to the viewer.
 */
#include "features/reports/report_catalogue.h"

#include "features/reports/report_registry.h"

namespace sorvik::reports {

const QList<ReportCategory> &reportCatalogue()
{
    static const QList<ReportCategory> catalogue = [] {
        QList<ReportCategory> categories;
        for (const ReportEntry &entry : reportRegistry()) {
            // Only the last card is compared, so entries of one category must stand together in
            // the registry; a category split in two would give two cards with one title.
            if (categories.isEmpty() || categories.last().title != entry.category)
                categories.append({ entry.category, {} });
            categories.last().reports.append(entry.name);
        }
        return categories;
    }();
    return catalogue;
}

Route reportRoute(const QString &name)
{
    const ReportEntry *entry = findReportEntry(name);
    if (entry && !entry->screenRoute.isEmpty())
        return { entry->screenRoute };
    return { routes::kReportViewer, name };
}

} // namespace sorvik::reports
