/*
 * Turns a stored party record into editable form text and turns the form back into a record to
 * write. Loading keeps a second copy of the balance text and side, which later decides whether an
 * edit writes the balance at all. Validation builds the same row that a save would, so both judge
 * the same trimmed values.
 */
#include "features/parties/party_form_state.h"

#include "backend/schema/party_columns.h"

#include "core/parties/party_writes.h"
#include "core/party_balance_words.h"
#include "features/parties/party_list_filter.h"

namespace sorvik::parties {

using Parties = backend::columns::Parties;

PartyFormState PartyFormState::forNew()
{
    return {};
}

PartyFormState PartyFormState::forEdit(const backend::Record &party)
{
    PartyFormState state;
    state.editMode = true;
    state.partyId = columnText(party, QStringLiteral("id"));
    // Only the two exact types are ever written.
    state.partyType = columnText(party, Parties::partyType) == kSupplier ? kSupplier : kCustomer;
    state.name = columnText(party, Parties::partyName);
    state.phone = columnText(party, Parties::phoneNumber);
    state.address = columnText(party, Parties::address);
    state.gstin = columnText(party, Parties::gstin);
    state.dlNumber = columnText(party, Parties::dlNumber);
    // Derived from the GSTIN just read, so that field must be filled first.
    state.gstType = gstTypeForStoredGstin(state.gstin);
    const Money stored = balances::partyBalance(party);
    // Both copies start equal, so an untouched edit form reports no balance change.
    state.balanceType = state.openedBalanceType = balanceTypeFor(stored);
    state.amount = state.openedAmount = amountTextFor(stored);
    return state;
}

std::optional<QString> PartyFormState::validationMessage() const
{
    // The first failing check wins, so a blank name hides a missing GSTIN or a bad amount.
    if (name.trimmed().isEmpty())
        return kNameRequiredMessage;
    if (gstinRequired(gstType) && gstin.trimmed().isEmpty())
        return kGstinRequiredMessage;
    if (const NumberReading typed = readNumber(amount, openingAmountField()); !typed.ok())
        return typed.error;
    // What the save refuses, refused here first with its own message (a type
    // other than "Customer" or "Supplier").
    return partyRowProblem(row(QString(), std::nullopt), !editMode);
}

std::optional<Money> PartyFormState::balance() const
{
    return balanceFromAmount(amount, balanceType).value;
}

bool PartyFormState::balanceChanged() const
{
    // Compares the balances as read, not the typed text. Opened at 500 and changed to 600, they
    // differ and row() includes the balance; left at 500, it is omitted. A refused amount has no
    // value, so row() tests for one before asking this.
    return balance() != balanceFromAmount(openedAmount, openedBalanceType).value;
}

backend::Record PartyFormState::row(const QString &companyId, const std::optional<QString> &userId) const
{
    backend::Record row {
        { Parties::companyId, companyId },
        { Parties::userId, userId ? QJsonValue(*userId) : QJsonValue(QJsonValue::Null) },
        { Parties::partyName, name.trimmed() },
        { Parties::partyType, partyType },
        { Parties::phoneNumber, phone.trimmed() },
        { Parties::address, address.trimmed() },
        { Parties::gstin, gstin.trimmed() },
        { Parties::dlNumber, dlNumber.trimmed() },
    };
    // A refused amount writes no balance; the form refuses the save first.
    if (const std::optional<Money> typed = balance(); typed && (!editMode || balanceChanged()))
        row.insert(Parties::balance, typed->toStored());
    return row;
}

} // namespace sorvik::parties
