#pragma once

#include "backend/query.h"
#include "core/records/party.h"
#include "core/session.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The owner of writes to `parties`: the party form, the ledger's edit sheet,
// the delete and its undo. Each runs in one transaction (again whole after a
// conflict with another machine) and throws backend::BackendError with
// nothing written when it fails or refuses. Each first asks the staff
// member's parties right for its action (42501): "create" for a new party,
// "edit" for a change, "delete" for the delete and its undo.
namespace sorvik::parties {

// The ledger's edit sheet: the four contact details, each trimmed, an
// emptied one stored as "".
struct PartyDetails
{
    QString partyName;
    QString phoneNumber;
    QString address;
    QString gstin;

    PartyDetails trimmed() const;
    backend::Record toRecord() const;
};

// The refusal of a write whose row the owner does not store: a name that is
// empty, a type other than "Customer" or "Supplier", a balance that is no
// number. None for a row it stores. `isNew` asks for the name and the type.
std::optional<QString> partyRowProblem(const backend::Record &row, bool isNew);

// Inserts the party (`partyId` none) or writes `row`'s columns to the stored
// one. Gives the party's id; a party deleted meanwhile is an error.
QCoro::Task<QString> saveParty(Session session, std::optional<QString> partyId, backend::Record row);

// Inserts a new party and gives it as stored, for a screen that selects it
// at once (the invoice's quick add): allowed with parties "create" or with
// sales "create" or "edit", the rights of the invoice editor that offers it.
QCoro::Task<records::Party> addParty(Session session, backend::Record row);

// Writes the trimmed details; gives them as stored. A party deleted
// meanwhile is an error, not an update.
QCoro::Task<PartyDetails> updatePartyDetails(Session session, QString partyId, PartyDetails details);

// Deletes one party by id; the backend refuses ("23503") a party that
// documents use.
QCoro::Task<void> deleteParty(Session session, QString partyId);

// Puts a deleted party back under its old id with every column it was loaded
// with, so nothing typed into it (the D.L. number, the creation date) is lost.
// A party that is still there is refused ("23505"), not duplicated.
QCoro::Task<void> restoreParty(Session session, backend::Record loadedRow);

} // namespace sorvik::parties
