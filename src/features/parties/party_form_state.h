#pragma once

#include "backend/query.h"
#include "features/parties/party_balance_form.h"
#include "features/parties/party_types.h"

#include <QString>

#include <optional>

namespace sorvik::parties {

// What the party form holds while it is open, and the row it writes. The
// e-mail and the GST type are shown but never stored.
struct PartyFormState
{
    bool editMode = false;
    QString partyId; // the edited row's id
    QString partyType = kCustomer;
    QString name;
    QString phone;
    QString email;
    QString address;
    QString gstin;
    QString dlNumber;
    QString gstType = kGstUnregistered;
    BalanceType balanceType = BalanceType::Receive;
    QString amount;

    // The balance as the form showed it when it opened: an edit writes
    // `balance` only when the user changed it, so a move that a sale or a
    // payment made meanwhile is not overwritten.
    BalanceType openedBalanceType = BalanceType::Receive;
    QString openedAmount;

    static PartyFormState forNew();
    static PartyFormState forEdit(const backend::Record &party);

    // The orange message that refuses the save, or none.
    std::optional<QString> validationMessage() const;

    // The signed balance the form would write; none while the amount is
    // refused (validationMessage names it).
    std::optional<Money> balance() const;
    bool balanceChanged() const;

    // The row to insert, or the changes to write by id. `userId` is the
    // signed-in account, null without a session.
    backend::Record row(const QString &companyId, const std::optional<QString> &userId) const;
};

inline const QString kNameRequiredMessage = QStringLiteral("Party Name is required");
inline const QString kGstinRequiredMessage = QStringLiteral("GSTIN is required for Registered parties");

} // namespace sorvik::parties
