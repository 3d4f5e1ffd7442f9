#pragma once

#include "core/parties/party_writes.h"
#include "features/parties/party_form_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The parties screen's writes go through core/parties; what is left here is
// the form's part of them and the texts the screens show.
namespace sorvik::parties {

inline const QString kPartyDeletedMessage = QStringLiteral("Party deleted.");
inline const QString kDeleteRefusedMessage
    = QStringLiteral("Cannot delete: This party is linked to existing invoices.");
inline const QString kPartyRestoredMessage = QStringLiteral("Party restored!");

// Inserts the new party or updates the edited one by id. A write that
// touched no row (the party was deleted meanwhile) is an error, not a save.
QCoro::Task<void> savePartyForm(PartyFormState state, QString companyId, std::optional<QString> userId);

// "Party Updated!" or "Party Saved!".
QString partySavedMessage(bool editMode);

} // namespace sorvik::parties
