#include "features/dashboard/dashboard_targets.h"

#include "core/payments/payment_save.h"
#include "core/staff_permissions.h"

#include <array>

namespace sorvik {

namespace {

// What each target opens and who may open it, one row per target in the
// enum's order.
struct TargetRow
{
    DashboardTarget target;
    Route route;
    const char *area;
    const char *action;
};

// Built on first use: the route names are other files' constants.
const std::array<TargetRow, std::size_t(kLastDashboardTarget) + 1> &targetRows()
{
    static const std::array<TargetRow, std::size_t(kLastDashboardTarget) + 1> rows { {
        { DashboardTarget::ProductsList, { routes::kProductsList }, "inventory", "view" },
        { DashboardTarget::SalesList, { routes::kSalesList }, "sales", "view" },
        { DashboardTarget::PurchaseList, { routes::kPurchaseList }, "purchases", "view" },
        { DashboardTarget::ExpensesList, { routes::kExpensesList }, "expenses", "view" },
        { DashboardTarget::NewInvoice, { routes::kNewInvoice }, "sales", "create" },
        { DashboardTarget::RecordPayment, { routes::kRecordPayment }, "parties", "edit" },
        { DashboardTarget::AddProduct, { routes::kAddItem }, "inventory", "create" },
        { DashboardTarget::AddExpense, { routes::kAddExpense }, "expenses", "create" },
        { DashboardTarget::Parties, { routes::kParties }, "parties", "view" },
        { DashboardTarget::ToPayParties, { routes::kToPayParties }, "parties", "view" },
        { DashboardTarget::CashInHand, { routes::kCashInHand }, "cash_in_hand", "view" },
        { DashboardTarget::PendingPayments, { routes::kPaymentsList, true }, "payment_logs", "view" },
    } };
    return rows;
}

const TargetRow &rowFor(DashboardTarget target)
{
    const TargetRow &row = targetRows().at(std::size_t(target));
    Q_ASSERT(row.target == target);
    return row;
}

} // namespace

DashboardPermission permissionFor(DashboardTarget target)
{
    const TargetRow &row = rowFor(target);
    return { QString::fromLatin1(row.area), QString::fromLatin1(row.action) };
}

Route routeFor(DashboardTarget target)
{
    return rowFor(target).route;
}

bool dashboardTargetAllowed(DashboardTarget target)
{
    if (target == DashboardTarget::RecordPayment)
        return payments::mayRecordPayment(true);
    const DashboardPermission permission = permissionFor(target);
    return StaffPermissions::hasAccess(permission.area, permission.action);
}

} // namespace sorvik
