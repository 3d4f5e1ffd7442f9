#pragma once

#include "shared/desktop/screen_routes.h"

#include <QString>

namespace sorvik {

// The screens the dashboard's cards, quick actions and shortcuts open. The
// main window opens each through its route (`routeFor`); the dashboard only asks.
enum class DashboardTarget {
    ProductsList, // ProductsListScreen
    SalesList, // SalesListScreen
    PurchaseList, // PurchaseListScreen
    ExpensesList, // ExpensesListScreen
    NewInvoice, // AddSaleScreen for a new invoice
    RecordPayment, // RecordPaymentScreen for a new payment
    AddProduct, // AddItemScreen
    AddExpense, // AddExpenseScreen for a new expense
    Parties, // PartiesScreen
    ToPayParties, // ToPayPartiesScreen
    CashInHand, // CashInHandScreen
    PendingPayments, // PaymentsListScreen with pendingOnly true; keep last
};
inline constexpr DashboardTarget kLastDashboardTarget = DashboardTarget::PendingPayments;

// The route (shared/desktop/screen_routes.h) and argument a target opens.
Route routeFor(DashboardTarget target);

// The permission (area, action) that lets the dashboard open a target.
struct DashboardPermission
{
    QString area;
    QString action;
};
DashboardPermission permissionFor(DashboardTarget target);
bool dashboardTargetAllowed(DashboardTarget target);

} // namespace sorvik
