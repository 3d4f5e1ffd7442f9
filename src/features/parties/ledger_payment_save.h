#pragma once

#include "backend/query.h"
#include "core/payments/payment_writes.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The ledger's payment dialog without its widgets: what it reads from the
// typed amount and what one "RECORD PAYMENT" writes.
namespace sorvik::parties {

inline const QString kInvalidPaymentAmount = QStringLiteral("Please enter a valid amount");

// The modes the dialog offers, in order.
QStringList ledgerPaymentModes();

// The typed amount: above 0 up to ₹100 crore, at most two decimals, grouping
// commas allowed; nothing for anything else (kInvalidPaymentAmount).
std::optional<Money> readLedgerPaymentAmount(const QString &text);

struct LedgerPaymentDraft
{
    bool moneyIn = true;
    Money amount;
    QDateTime date;
    QString mode = QStringLiteral("Cash");
    QString note; // trimmed; stored as null when empty
};

// The payment row of the draft for the party (its `id`), in the company.
payments::PartyPayment ledgerPayment(
    const LedgerPaymentDraft &draft, const QString &companyId, const QString &partyId);

// Row, balance move and fund entry in one transaction; the party's new
// balance comes back with the stored payment. Throws BackendError with
// nothing written.
QCoro::Task<payments::RecordedPayment> saveLedgerPayment(
    LedgerPaymentDraft draft, QString companyId, backend::Record party);

// "✓ Payment In recorded" / "✓ Payment Out recorded".
QString paymentRecordedMessage(bool moneyIn);

// The balance after the draft's amount: lower for money in, higher for out.
Money balanceAfterPayment(Money balance, Money amount, bool moneyIn);

} // namespace sorvik::parties
