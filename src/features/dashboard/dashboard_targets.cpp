/*
 * Answers, for a dashboard target, which route it opens and whether the current user may open it.
 * Both answers start from one table indexed by the enum value, so a row's position matters as much
 * as its content. RecordPayment is the exception: its access check bypasses the table.
 */
#include "features/dashboard/dashboard_targets.h"

#include "core/payments/payment_save.h"
#include "core/permission_names.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"

#include <array>

namespace sorvik {

namespace {

// What each target opens and who may open it, one row per target in the
// enum's order.
struct TargetRow
{
    DashboardTarget target;
    Route route;
    QString area;
    QString action;
};

// Built on first use: the route names are other files' constants.
const std::array<TargetRow, std::size_t(kLastDashboardTarget) + 1> &targetRows()
{
    using namespace permission;
    // Row n must describe enum value n: SalesList is 1 and so comes second. The array's size
    // follows kLastDashboardTarget, so a new target needs its row here and that constant kept on
    // the last enum value.
    static const std::array<TargetRow, std::size_t(kLastDashboardTarget) + 1> rows { {
        { DashboardTarget::ProductsList, { routes::kProductsList }, area::inventory, action::view },
        { DashboardTarget::SalesList, { routes::kSalesList }, area::sales, action::view },
        { DashboardTarget::PurchaseList, { routes::kPurchaseList }, area::purchases, action::view },
        { DashboardTarget::ExpensesList, { routes::kExpensesList }, area::expenses, action::view },
        { DashboardTarget::NewInvoice, { routes::kNewInvoice }, area::sales, action::create },
        { DashboardTarget::RecordPayment, { routes::kRecordPayment }, area::parties, action::edit },
        { DashboardTarget::AddProduct, { routes::kAddItem }, area::inventory, action::create },
        { DashboardTarget::AddExpense, { routes::kAddExpense }, area::expenses, action::create },
        { DashboardTarget::Parties, { routes::kParties }, area::parties, action::view },
        { DashboardTarget::ToPayParties, { routes::kToPayParties }, area::parties, action::view },
        { DashboardTarget::CashInHand, { routes::kCashInHand }, area::cashInHand, action::view },
        { DashboardTarget::PendingPayments, { routes::kPaymentsList, true }, area::paymentLogs,
            action::view },
    } };
    return rows;
}

const TargetRow &rowFor(DashboardTarget target)
{
    // A value past the table makes at() throw; a row in the wrong place is caught by the assert,
    // in debug builds.
    const TargetRow &row = targetRows().at(std::size_t(target));
    Q_ASSERT(row.target == target);
    return row;
}

} // namespace

DashboardPermission permissionFor(DashboardTarget target)
{
    const TargetRow &row = rowFor(target);
    return { row.area, row.action };
}

Route routeFor(DashboardTarget target)
{
    return rowFor(target).route;
}

bool dashboardTargetAllowed(DashboardTarget target)
{
    // Decided by the payments rule, not by the table. Changing this target's area or action there
    // alters what permissionFor reports but not the result here.
    if (target == DashboardTarget::RecordPayment)
        return payments::mayRecordPayment(AppGlobals::session(), true);
    const DashboardPermission permission = permissionFor(target);
    return StaffPermissions::hasAccess(permission.area, permission.action);
}

} // namespace sorvik
