#include "features/payments/record_payment_form.h"

#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "core/number_format.h"
#include "core/payments/payment_amount.h"
#include "core/records/record_fields.h"

namespace sorvik::payments {

using Parties = backend::columns::Parties;
using Payments = backend::columns::PartyPayments;

QStringList formPaymentModes()
{
    return { QStringLiteral("Cash"), QStringLiteral("Bank"), QStringLiteral("Cheque") };
}

void PaymentFormState::chooseMode(const QString &chosen)
{
    mode = chosen;
    if (chosen == QLatin1String("Cash"))
        status = kStatusCompleted;
}

void PaymentFormState::takeStored(const QJsonObject &row)
{
    const QJsonObject embedded = row.value(Parties::table).toObject();
    const QString partyId = records::textField(embedded, Parties::id);
    party = embedded;
    for (const QJsonObject &loaded : std::as_const(parties)) {
        if (!partyId.isEmpty() && records::textField(loaded, Parties::id) == partyId)
            party = loaded;
    }
    const std::optional<Money> amount = records::optionalMoneyField(row, Payments::amount);
    amountText = amount ? fmt::asStored(amount->toStored()) : QString();
    note = records::optionalTextField(row, Payments::note).value_or(QString());
    const QDateTime stored
        = QDateTime::fromString(records::textField(row, Payments::paymentDate), Qt::ISODateWithMs);
    date = stored.isValid() ? stored : QDateTime::currentDateTime();
    mode = paymentModeOf(row);
    status = paymentStatusOf(row);
    moneyIn = records::textField(row, Payments::balanceEffect).toLower() == QLatin1String("credit");
}

QList<QJsonObject> partyOffers(const QList<QJsonObject> &parties, const QString &text)
{
    QList<QJsonObject> offers;
    const QString wanted = text.toLower();
    if (wanted.isEmpty())
        return offers;
    for (const QJsonObject &party : parties) {
        if (records::textField(party, Parties::partyName).toLower().contains(wanted))
            offers << party;
    }
    return offers;
}

std::variant<QString, PaymentDraft> formDraft(const PaymentFormState &state, const QString &companyId)
{
    if (!state.party)
        return kChooseParty;
    const std::optional<Money> amount = readPaymentAmount(state.amountText);
    if (!amount)
        return kInvalidAmount;
    PaymentDraft draft;
    draft.companyId = companyId;
    draft.partyId = records::textField(*state.party, Parties::id);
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
