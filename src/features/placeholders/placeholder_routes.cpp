#include "features/placeholders/placeholder_routes.h"

#include "features/placeholders/add_expense_screen.h"
#include "features/placeholders/balance_sheet_screen.h"
#include "features/placeholders/cash_in_hand_screen.h"
#include "features/placeholders/expenses_list_screen.h"
#include "features/placeholders/party_statement_screen.h"
#include "features/placeholders/pl_report_screen.h"
#include "features/placeholders/purchase_detail_screen.h"
#include "features/placeholders/purchase_list_screen.h"
#include "features/placeholders/purchase_returns_list_screen.h"
#include "shared/desktop/screen_routes.h"

#include <QJsonObject>

namespace sorvik {

void registerPlaceholderRoutes(ScreenRoutes &table)
{
    table.add(routes::kPurchaseList, [](const QVariant &) -> QWidget * { return new PurchaseListScreen; });
    table.add(routes::kPurchaseReturns, [](const QVariant &) -> QWidget * { return new PurchaseReturnsListScreen; });
    table.add(routes::kPurchaseDetail, [](const QVariant &purchase) -> QWidget * {
        return new PurchaseDetailScreen(purchase.toJsonObject());
    });
    table.add(routes::kExpensesList, [](const QVariant &) -> QWidget * { return new ExpensesListScreen; });
    table.add(routes::kAddExpense, [](const QVariant &) -> QWidget * { return new AddExpenseScreen; });
    table.add(routes::kCashInHand, [](const QVariant &) -> QWidget * { return new CashInHandScreen; });
    table.add(routes::kProfitAndLoss, [](const QVariant &) -> QWidget * { return new PlReportScreen; });
    table.add(routes::kBalanceSheet, [](const QVariant &) -> QWidget * { return new BalanceSheetScreen; });
    table.add(routes::kPartyStatement, [](const QVariant &) -> QWidget * { return new PartyStatementScreen; });
}

} // namespace sorvik
