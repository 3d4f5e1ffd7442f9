#include "features/reports/reports_routes.h"

#include "features/reports/generic_report_viewer.h"
#include "features/reports/reports_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerReportsRoutes(ScreenRoutes &table)
{
    table.add(routes::kReports, [](const QVariant &) -> QWidget * { return new ReportsScreen; });
    table.add(routes::kReportViewer,
              [](const QVariant &name) -> QWidget * { return new GenericReportViewer(name.toString()); });
}

} // namespace sorvik
