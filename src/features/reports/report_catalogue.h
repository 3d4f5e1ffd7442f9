#pragma once

#include "shared/desktop/screen_routes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sorvik::reports {

// One card of the catalogue: its title and its reports' names, which are
// also the keys the reports open by.
struct ReportCategory
{
    QString title;
    QStringList reports;
};

// The reports by category, in the order shown (from the report registry).
const QList<ReportCategory> &reportCatalogue();

// What a name opens: a report with a screen of its own its route, every
// other name the tabular viewer.
Route reportRoute(const QString &name);

} // namespace sorvik::reports
