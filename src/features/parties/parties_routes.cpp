/*
 * Registers factories for the party list, the to-pay list and the ledger, each of which creates a
 * new screen when called. Only the ledger uses its route argument, as the party record.
 */
#include "features/parties/parties_routes.h"

#include "features/parties/parties_screen.h"
#include "features/parties/party_ledger_screen.h"
#include "features/parties/to_pay_parties_screen.h"
#include "shared/desktop/screen_routes.h"

#include <QJsonObject>

#include <memory>

namespace sorvik {

void registerPartiesRoutes(ScreenRoutes &table)
{
    table.add(routes::kParties, [](const QVariant &) -> QWidget * { return new PartiesScreen; });
    table.add(routes::kToPayParties, [](const QVariant &) -> QWidget * { return new ToPayPartiesScreen; });
    // The argument is copied into a new record, so the ledger's changes do not reach the caller's
    // object.
    table.add(routes::kPartyLedger, [](const QVariant &party) -> QWidget * {
        return new PartyLedgerScreen(std::make_shared<backend::Record>(party.toJsonObject()));
    });
}

} // namespace sorvik
