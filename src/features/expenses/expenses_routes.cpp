#include "features/expenses/expenses_routes.h"

#include "features/expenses/add_expense_screen.h"
#include "features/expenses/expenses_list_screen.h"
#include "shared/desktop/screen_routes.h"

#include <QJsonObject>

namespace sorvik {

void registerExpensesRoutes(ScreenRoutes &table)
{
    table.add(routes::kExpensesList, [](const QVariant &) -> QWidget * { return new ExpensesListScreen; });
    table.add(routes::kAddExpense, [](const QVariant &expense) -> QWidget * {
        // A stored row handed on by the route, read here into its record.
        return new AddExpenseScreen(expense.isValid()
                ? std::optional(expenses::Expense::fromRecord(expense.toJsonObject()))
                : std::nullopt);
    });
}

} // namespace sorvik
