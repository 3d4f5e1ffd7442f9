#pragma once

#include "features/reports/report_definition.h"

#include <QList>
#include <QString>

#include <functional>

namespace sorvik::reports {

// One report, named once: its catalogue name (the name it opens by), its
// category card, and what it opens: a tabular definition for the viewer, or
// a screen of its own by route. The catalogue, the viewer's library and the
// routing are all read from this list.
struct ReportEntry
{
    QString name;
    QString category;
    std::function<ReportDefinition()> definition = {};
    QString screenRoute = {};
};

// Every report, category by category, in the order the catalogue shows them.
const QList<ReportEntry> &reportRegistry();

// The entry of a name, matched exactly; null for a name outside the list.
const ReportEntry *findReportEntry(const QString &name);

} // namespace sorvik::reports
