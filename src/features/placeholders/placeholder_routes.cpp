#include "features/placeholders/placeholder_routes.h"

#include "features/placeholders/add_expense_screen.h"
#include "features/placeholders/balance_sheet_screen.h"
#include "features/placeholders/cash_in_hand_screen.h"
#include "features/placeholders/expenses_list_screen.h"
#include "features/placeholders/party_statement_screen.h"
#include "features/placeholders/payments_list_screen.h"
#include "features/placeholders/pl_report_screen.h"
#include "features/placeholders/record_payment_screen.h"
#include "shared/desktop/screen_routes.h"

#include <QJsonObject>

namespace sorvik {

void registerPlaceholderRoutes(ScreenRoutes &table)
{
    table.add(routes::kPaymentsList, [](const QVariant &pendingOnly) -> QWidget * {
        return new PaymentsListScreen(pendingOnly.toBool());
    });
    table.add(routes::kRecordPayment, [](const QVariant &paymentId) -> QWidget * {
        return new RecordPaymentScreen(paymentId.isValid() ? std::optional<QString>(paymentId.toString()) : std::nullopt);
    });
    table.add(routes::kExpensesList, [](const QVariant &) -> QWidget * { return new ExpensesListScreen; });
    table.add(routes::kAddExpense, [](const QVariant &) -> QWidget * { return new AddExpenseScreen; });
    table.add(routes::kCashInHand, [](const QVariant &) -> QWidget * { return new CashInHandScreen; });
    table.add(routes::kProfitAndLoss, [](const QVariant &) -> QWidget * { return new PlReportScreen; });
    table.add(routes::kBalanceSheet, [](const QVariant &) -> QWidget * { return new BalanceSheetScreen; });
    table.add(routes::kPartyStatement, [](const QVariant &) -> QWidget * { return new PartyStatementScreen; });
}

} // namespace sorvik
