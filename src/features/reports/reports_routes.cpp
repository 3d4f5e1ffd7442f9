/*
 * Fills the route table with a maker for each report screen; a screen is built when its maker
 * runs, not here, and a fresh one each time.
 */
#include "features/reports/reports_routes.h"

#include "features/reports/balance_sheet_screen.h"
#include "features/reports/generic_report_viewer.h"
#include "features/reports/party_statement_screen.h"
#include "features/reports/pl_report_screen.h"
#include "features/reports/reports_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerReportsRoutes(ScreenRoutes &table)
{
    table.add(routes::kReports, [](const QVariant &) -> QWidget * { return new ReportsScreen; });
    // The one route here that reads its argument: the report's name, which the viewer is built
    // with.
    table.add(routes::kReportViewer,
        [](const QVariant &name) -> QWidget * { return new GenericReportViewer(name.toString()); });
    table.add(routes::kProfitAndLoss, [](const QVariant &) -> QWidget * { return new PlReportScreen; });
    table.add(routes::kBalanceSheet, [](const QVariant &) -> QWidget * { return new BalanceSheetScreen; });
    table.add(
        routes::kPartyStatement, [](const QVariant &) -> QWidget * { return new PartyStatementScreen; });
}

} // namespace sorvik
