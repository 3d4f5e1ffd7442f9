/*
 * Turns the form's state into one save call and waits for it.
 */
#include "features/parties/party_writes.h"

#include "shared/desktop/session/app_globals.h"

namespace sorvik::parties {

// Parameters are taken by value because the coroutine can outlive the caller's variables. No id
// means an insert.
QCoro::Task<void> savePartyForm(PartyFormState state, QString companyId, std::optional<QString> userId)
{
    const std::optional<QString> partyId
        = state.editMode ? std::optional<QString>(state.partyId) : std::nullopt;
    auto saving = saveParty(AppGlobals::session(), partyId, state.row(companyId, userId));
    co_await saving;
}

QString partySavedMessage(bool editMode)
{
    return editMode ? QStringLiteral("Party Updated!") : QStringLiteral("Party Saved!");
}

} // namespace sorvik::parties
