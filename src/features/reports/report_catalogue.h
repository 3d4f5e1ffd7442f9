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

// The 36 reports in six categories, in the order shown.
const QList<ReportCategory> &reportCatalogue();

// What a name opens: "Profit & Loss", "Balance Sheet" and "Party Statement"
// their own screens, every other name the tabular viewer.
Route reportRoute(const QString &name);

} // namespace sorvik::reports
