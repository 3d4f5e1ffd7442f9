/*
 * Holds the payment form's logic apart from its widgets: the state is filled by the user or by
 * takeStored(), and formDraft() turns it into a draft to save or a message to show.
 */
#include "features/payments/record_payment_form.h"

#include "core/number_format.h"
#include "core/payments/payment_amount.h"

namespace sorvik::payments {

QStringList formPaymentModes()
{
    return { QStringLiteral("Cash"), QStringLiteral("Bank"), QStringLiteral("Cheque") };
}

void PaymentFormState::chooseMode(const QString &chosen)
{
    mode = chosen;
    // Cash is complete once paid. The other modes leave the status as it was, so going from Cash
    // to Bank keeps it completed.
    if (chosen == QLatin1String("Cash"))
        status = kStatusCompleted;
}

void PaymentFormState::takeStored(const StoredPayment &stored)
{
    party = stored.party;
    // A party from the loaded list replaces the copy stored with the payment; if none has its id,
    // the stored copy stays.
    for (const records::Party &loaded : std::as_const(parties)) {
        if (!stored.party.id.isEmpty() && loaded.id == stored.party.id)
            party = loaded;
    }
    amountText = fmt::asStored(stored.payment.amount.toStored());
    note = stored.payment.note.value_or(QString());
    const QDateTime storedDate = QDateTime::fromString(stored.payment.paymentDate, Qt::ISODateWithMs);
    date = storedDate.isValid() ? storedDate : QDateTime::currentDateTime();
    mode = stored.payment.paymentMode;
    status = stored.payment.paymentStatus;
    // The direction comes from the balance effect, not the payment type, and a missing effect
    // counts as money out.
    moneyIn = stored.payment.balanceEffect.value_or(QString()).toLower() == QLatin1String("credit");
}

QList<records::Party> partyOffers(const QList<records::Party> &parties, const QString &text)
{
    QList<records::Party> offers;
    const QString wanted = text.toLower();
    if (wanted.isEmpty())
        return offers;
    for (const records::Party &party : parties) {
        if (party.partyName.toLower().contains(wanted))
            offers << party;
    }
    return offers;
}

std::variant<QString, PaymentDraft> formDraft(const PaymentFormState &state, const QString &companyId)
{
    // The first failed check decides the message, so with both party and amount missing the party
    // is asked for.
    if (!state.party)
        return kChooseParty;
    const std::optional<Money> amount = readPaymentAmount(state.amountText);
    if (!amount)
        return kInvalidAmount;
    PaymentDraft draft;
    draft.companyId = companyId;
    draft.partyId = state.party->id;
    draft.moneyIn = state.moneyIn;
    draft.amount = *amount;
    draft.paymentDate = state.date;
    draft.note = state.note.trimmed();
    draft.mode = state.mode;
    draft.status = state.status;
    draft.receiptNumber = state.receipt.trimmed();
    draft.proposedReceipt = state.proposedReceipt;
    return draft;
}

QString receiptDateText(const QDateTime &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace sorvik::payments
