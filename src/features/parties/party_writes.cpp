#include "features/parties/party_writes.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"

namespace sorvik::parties {

namespace {
const QString kParties = QStringLiteral("parties");
const QString kId = QStringLiteral("id");
} // namespace

QCoro::Task<void> savePartyForm(PartyFormState state, QString companyId, std::optional<QString> userId)
{
    const backend::Record row = state.row(companyId, userId);
    const bool editMode = state.editMode;
    const QString partyId = state.partyId;
    // On a shared server a deadlock with another machine's save undoes the
    // write whole; it then runs again.
    const std::function<QCoro::Task<backend::Records>()> write = [row, editMode, partyId] {
        if (editMode)
            return backend::backend().from(kParties).update(row).eq(kId, partyId).select(kId).execute();
        return backend::backend().from(kParties).insert(row).select(kId).execute();
    };
    const backend::Records written = co_await backend::retryOnConflict(write);
    if (written.isEmpty())
        throw backend::BackendError(QStringLiteral("The party no longer exists."));
}

PartyDetails PartyDetails::trimmed() const
{
    return {partyName.trimmed(), phoneNumber.trimmed(), address.trimmed(), gstin.trimmed()};
}

backend::Record PartyDetails::toRecord() const
{
    return {{QStringLiteral("party_name"), partyName},
            {QStringLiteral("phone_number"), phoneNumber},
            {QStringLiteral("address"), address},
            {QStringLiteral("gstin"), gstin}};
}

QCoro::Task<PartyDetails> updatePartyDetails(QString partyId, PartyDetails details)
{
    const PartyDetails stored = details.trimmed();
    const backend::Record row = stored.toRecord();
    const std::function<QCoro::Task<backend::Records>()> write = [row, partyId] {
        return backend::backend().from(kParties).update(row).eq(kId, partyId).select(kId).execute();
    };
    const backend::Records written = co_await backend::retryOnConflict(write);
    if (written.isEmpty())
        throw backend::BackendError(QStringLiteral("The party no longer exists."));
    co_return stored;
}

QString partySavedMessage(bool editMode)
{
    return editMode ? QStringLiteral("Party Updated!") : QStringLiteral("Party Saved!");
}

QCoro::Task<void> deleteParty(QString partyId)
{
    const std::function<QCoro::Task<backend::Records>()> write = [partyId] {
        return backend::backend().from(kParties).remove().eq(kId, partyId).execute();
    };
    co_await backend::retryOnConflict(write);
}

QCoro::Task<void> restoreParty(backend::Record loadedRow)
{
    const std::function<QCoro::Task<backend::Records>()> write = [loadedRow] {
        return backend::backend().from(kParties).insert(loadedRow).execute();
    };
    co_await backend::retryOnConflict(write);
}

} // namespace sorvik::parties
