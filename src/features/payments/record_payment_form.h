#pragma once

#include "core/payments/party_payment.h"
#include "core/payments/payment_save.h"
#include "core/records/party.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The payment form without its widgets: what it offers, what it reads from
// the fields and the draft one "SAVE" hands to the payment save.
namespace sorvik::payments {

inline const QString kChooseParty = QStringLiteral("Please select a Party");
inline const QString kInvalidAmount = QStringLiteral("Enter a valid amount!");
inline const QString kRecordedMessage = QStringLiteral("Payment Recorded Successfully!");
inline const QString kUpdatedMessage = QStringLiteral("Payment Updated Successfully!");

// "Cash", "Bank", "Cheque".
QStringList formPaymentModes();

// A stored payment as its edit reads it.
struct StoredPayment
{
    PartyPayment payment;
    records::Party party; // as embedded; empty when the row names none
    QString receipt; // storedReceiptNumberOf the row
};

struct PaymentFormState
{
    QList<records::Party> parties; // as loaded: name Z to A, nameless last
    std::optional<records::Party> party; // the chosen party; typing after a choice drops it
    bool moneyIn = true;
    QString amountText;
    QString note;
    QString receipt;
    std::optional<QString> proposedReceipt; // the proposal put into the field
    QDateTime date = QDateTime::currentDateTime();
    QString mode = QStringLiteral("Cash");
    QString status = kStatusCompleted;

    // "Cash" makes the payment completed; another mode keeps the status.
    void chooseMode(const QString &chosen);
    // The status choice is shown for any mode but "Cash".
    bool showsStatus() const { return mode != QLatin1String("Cash"); }
    // Takes the stored payment of an edit: the loaded party of its
    // party's id, else the embedded one.
    void takeStored(const StoredPayment &stored);
};

// The loaded parties whose name holds the text (any case), in loaded order;
// none for an empty text.
QList<records::Party> partyOffers(const QList<records::Party> &parties, const QString &text);

// The draft of a save, or the message that refuses it.
std::variant<QString, PaymentDraft> formDraft(const PaymentFormState &state, const QString &companyId);

// The receipt's date text: dd/MM/yyyy.
QString receiptDateText(const QDateTime &date);

} // namespace sorvik::payments
