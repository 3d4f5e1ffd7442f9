/*
 * Maps route names to functions that build screens. registerScreenRoutes adds the app's own two
 * screens and then lets each feature add its own; build fills a table the same way and looks up
 * one name, so both see the same routes.
 */
#include "app/app_routes.h"

#include "app/shell/home_screen.h"
#include "app/startup_gate.h"
#include "features/auth/auth_routes.h"
#include "features/expenses/expenses_routes.h"
#include "features/finance/finance_routes.h"
#include "features/inventory/inventory_routes.h"
#include "features/parties/parties_routes.h"
#include "features/payments/payments_routes.h"
#include "features/purchases/purchases_routes.h"
#include "features/reports/reports_routes.h"
#include "features/sales/sales_routes.h"
#include "features/settings/settings_routes.h"
#include "features/staff/staff_routes.h"

namespace sorvik::routes {

// The table is local and filled anew on each call, so no state is kept between calls. The contains
// check turns an unknown name into null before the table is asked to build it.
QWidget *build(const QString &name, const QVariant &argument)
{
    ScreenRoutes table;
    registerScreenRoutes(table);
    return table.contains(name) ? table.build(name, argument) : nullptr;
}

void registerScreenRoutes(ScreenRoutes &table)
{
    table.add(kStartupGate, [](const QVariant &) -> QWidget * { return new StartupGate; });
    table.add(kHome, [](const QVariant &) -> QWidget * { return new HomeScreen; });
    registerAuthRoutes(table);
    registerSalesRoutes(table);
    registerPurchasesRoutes(table);
    registerInventoryRoutes(table);
    registerPartiesRoutes(table);
    registerPaymentsRoutes(table);
    registerStaffRoutes(table);
    registerSettingsRoutes(table);
    registerReportsRoutes(table);
    registerFinanceRoutes(table);
    registerExpensesRoutes(table);
}

} // namespace sorvik::routes
