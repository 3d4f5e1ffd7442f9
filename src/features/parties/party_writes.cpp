#include "features/parties/party_writes.h"

#include "backend/backend_client.h"

namespace sorvik::parties {

namespace {
const QString kParties = QStringLiteral("parties");
const QString kId = QStringLiteral("id");
} // namespace

QCoro::Task<void> savePartyForm(PartyFormState state, QString companyId, std::optional<QString> userId)
{
    const backend::Record row = state.row(companyId, userId);
    backend::Records written;
    if (state.editMode)
        written = co_await backend::backend().from(kParties).update(row).eq(kId, state.partyId).select(kId).execute();
    else
        written = co_await backend::backend().from(kParties).insert(row).select(kId).execute();
    if (written.isEmpty())
        throw backend::BackendError(QStringLiteral("The party no longer exists."));
}

QString partySavedMessage(bool editMode)
{
    return editMode ? QStringLiteral("Party Updated!") : QStringLiteral("Party Saved!");
}

QCoro::Task<void> deleteParty(QString partyId)
{
    co_await backend::backend().from(kParties).remove().eq(kId, partyId).execute();
}

QCoro::Task<void> restoreParty(backend::Record loadedRow)
{
    co_await backend::backend().from(kParties).insert(loadedRow).execute();
}

} // namespace sorvik::parties
