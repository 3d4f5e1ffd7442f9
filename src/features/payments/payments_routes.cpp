/*
 * Turns the single variant a route receives into constructor arguments for the two payment
 * screens.
 */
#include "features/payments/payments_routes.h"

#include "features/payments/payments_list_screen.h"
#include "features/payments/record_payment_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerPaymentsRoutes(ScreenRoutes &table)
{
    // An invalid variant converts to false, which opens the full history.
    table.add(routes::kPaymentsList, [](const QVariant &pendingOnly) -> QWidget * {
        return new PaymentsListScreen(pendingOnly.toBool());
    });
    table.add(routes::kRecordPayment, [](const QVariant &paymentId) -> QWidget * {
        // An empty id counts as none and opens a new payment.
        return new RecordPaymentScreen(paymentId.isValid() && !paymentId.toString().isEmpty()
                ? std::optional<QString>(paymentId.toString())
                : std::nullopt);
    });
}

} // namespace sorvik
