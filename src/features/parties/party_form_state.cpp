#include "features/parties/party_form_state.h"

#include "core/party_balance_words.h"
#include "features/parties/party_list_filter.h"

namespace sorvik::parties {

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
    state.partyType = columnText(party, QStringLiteral("party_type")) == kSupplier ? kSupplier : kCustomer;
    state.name = columnText(party, QStringLiteral("party_name"));
    state.phone = columnText(party, QStringLiteral("phone_number"));
    state.address = columnText(party, QStringLiteral("address"));
    state.gstin = columnText(party, QStringLiteral("gstin"));
    state.dlNumber = columnText(party, QStringLiteral("dl_number"));
    state.gstType = gstTypeForStoredGstin(state.gstin);
    const Money stored = balances::partyBalance(party);
    state.balanceType = state.openedBalanceType = balanceTypeFor(stored);
    state.amount = state.openedAmount = amountTextFor(stored);
    return state;
}

std::optional<QString> PartyFormState::validationMessage() const
{
    if (name.trimmed().isEmpty())
        return kNameRequiredMessage;
    if (gstinRequired(gstType) && gstin.trimmed().isEmpty())
        return kGstinRequiredMessage;
    if (const NumberReading typed = readNumber(amount, openingAmountField()); !typed.ok())
        return typed.error;
    return std::nullopt;
}

std::optional<Money> PartyFormState::balance() const
{
    return balanceFromAmount(amount, balanceType).value;
}

bool PartyFormState::balanceChanged() const
{
    return balance() != balanceFromAmount(openedAmount, openedBalanceType).value;
}

backend::Record PartyFormState::row(const QString &companyId, const std::optional<QString> &userId) const
{
    backend::Record row {
        { QStringLiteral("company_id"), companyId },
        { QStringLiteral("user_id"), userId ? QJsonValue(*userId) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("party_name"), name.trimmed() },
        { QStringLiteral("party_type"), partyType },
        { QStringLiteral("phone_number"), phone.trimmed() },
        { QStringLiteral("address"), address.trimmed() },
        { QStringLiteral("gstin"), gstin.trimmed() },
        { QStringLiteral("dl_number"), dlNumber.trimmed() },
    };
    // A refused amount writes no balance; the form refuses the save first.
    if (const std::optional<Money> typed = balance(); typed && (!editMode || balanceChanged()))
        row.insert(QStringLiteral("balance"), typed->toStored());
    return row;
}

} // namespace sorvik::parties
