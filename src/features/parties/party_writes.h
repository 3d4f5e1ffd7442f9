#pragma once

#include "backend/query.h"
#include "features/parties/party_form_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The parties screen's writes, each one backend step that throws
// backend::BackendError on failure.
namespace sorvik::parties {

inline const QString kPartyDeletedMessage = QStringLiteral("Party deleted.");
inline const QString kDeleteRefusedMessage =
    QStringLiteral("Cannot delete: This party is linked to existing invoices.");
inline const QString kPartyRestoredMessage = QStringLiteral("Party restored!");

// Inserts the new party or updates the edited one by id. A write that
// touched no row (the party was deleted meanwhile) is an error, not a save.
QCoro::Task<void> savePartyForm(PartyFormState state, QString companyId, std::optional<QString> userId);

// The ledger's edit sheet: the four contact details, each trimmed, an
// emptied one stored as "". Gives the row as written (those four columns);
// a party deleted meanwhile is an error, not an update.
struct PartyDetails
{
    QString partyName;
    QString phoneNumber;
    QString address;
    QString gstin;

    PartyDetails trimmed() const;
    backend::Record toRecord() const;
};
QCoro::Task<PartyDetails> updatePartyDetails(QString partyId, PartyDetails details);

// "Party Updated!" or "Party Saved!".
QString partySavedMessage(bool editMode);

// Deletes one party by id; the backend refuses a party that documents use.
QCoro::Task<void> deleteParty(QString partyId);

// Puts a deleted party back under its old id with every column it was loaded
// with, so nothing typed into it (the D.L. number, the creation date) is lost.
QCoro::Task<void> restoreParty(backend::Record loadedRow);

} // namespace sorvik::parties
