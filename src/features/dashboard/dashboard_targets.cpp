#include "features/dashboard/dashboard_targets.h"

#include "core/payments/payment_save.h"
#include "core/staff_permissions.h"

namespace sorvik {

DashboardPermission permissionFor(DashboardTarget target)
{
    const QString view = QStringLiteral("view");
    const QString create = QStringLiteral("create");
    switch (target) {
    case DashboardTarget::ProductsList: return {QStringLiteral("inventory"), view};
    case DashboardTarget::SalesList: return {QStringLiteral("sales"), view};
    case DashboardTarget::PurchaseList: return {QStringLiteral("purchases"), view};
    case DashboardTarget::ExpensesList: return {QStringLiteral("expenses"), view};
    case DashboardTarget::NewInvoice: return {QStringLiteral("sales"), create};
    case DashboardTarget::RecordPayment: return {QStringLiteral("parties"), QStringLiteral("edit")};
    case DashboardTarget::AddProduct: return {QStringLiteral("inventory"), create};
    case DashboardTarget::AddExpense: return {QStringLiteral("expenses"), create};
    case DashboardTarget::Parties: return {QStringLiteral("parties"), view};
    case DashboardTarget::ToPayParties: return {QStringLiteral("parties"), view};
    case DashboardTarget::CashInHand: return {QStringLiteral("cash_in_hand"), view};
    case DashboardTarget::PendingPayments: return {QStringLiteral("payment_logs"), view};
    }
    return {};
}

Route routeFor(DashboardTarget target)
{
    switch (target) {
    case DashboardTarget::ProductsList: return {routes::kProductsList};
    case DashboardTarget::SalesList: return {routes::kSalesList};
    case DashboardTarget::PurchaseList: return {routes::kPurchaseList};
    case DashboardTarget::ExpensesList: return {routes::kExpensesList};
    case DashboardTarget::NewInvoice: return {routes::kNewInvoice};
    case DashboardTarget::RecordPayment: return {routes::kRecordPayment};
    case DashboardTarget::AddProduct: return {routes::kAddItem};
    case DashboardTarget::AddExpense: return {routes::kAddExpense};
    case DashboardTarget::Parties: return {routes::kParties};
    case DashboardTarget::ToPayParties: return {routes::kToPayParties};
    case DashboardTarget::CashInHand: return {routes::kCashInHand};
    case DashboardTarget::PendingPayments: return {routes::kPaymentsList, true};
    }
    return {};
}

bool dashboardTargetAllowed(DashboardTarget target)
{
    if (target == DashboardTarget::RecordPayment)
        return payments::mayRecordPayment(true);
    const DashboardPermission permission = permissionFor(target);
    return StaffPermissions::hasAccess(permission.area, permission.action);
}

} // namespace sorvik
