/*
 * Registers the cash in hand route, whose factory ignores the route's argument and builds a new
 * screen.
 */
#include "features/finance/finance_routes.h"

#include "features/finance/cash_in_hand_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerFinanceRoutes(ScreenRoutes &table)
{
    table.add(routes::kCashInHand, [](const QVariant &) -> QWidget * { return new CashInHandScreen; });
}

} // namespace sorvik
