/*
 * Holds the payment rules behind the ledger's payment sheet, free of widgets. saveLedgerPayment
 * takes the party's id and name from its record, lets ledgerPayment turn the draft into a row, and
 * passes both on to recordPartyPayment. balanceAfterPayment is plain arithmetic for showing a
 * result and writes nothing.
 */
#include "features/parties/ledger_payment_save.h"

#include "backend/schema/party_columns.h"

#include "core/payments/payment_amount.h"
#include "core/records/record_fields.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::parties {

using Parties = backend::columns::Parties;

QStringList ledgerPaymentModes()
{
    return { QStringLiteral("Cash"), QStringLiteral("Bank Transfer"), QStringLiteral("UPI"),
        QStringLiteral("Cheque"), QStringLiteral("Card"), QStringLiteral("Other") };
}

std::optional<Money> readLedgerPaymentAmount(const QString &text)
{
    return payments::readPaymentAmount(text);
}

payments::PartyPayment ledgerPayment(
    const LedgerPaymentDraft &draft, const QString &companyId, const QString &partyId)
{
    payments::PartyPayment p;
    p.companyId = companyId;
    p.partyId = partyId;
    p.amount = draft.amount;
    // Type and balance effect both come from the same moneyIn flag, so the two cannot disagree
    // within a row.
    p.paymentType = draft.moneyIn ? payments::kPaymentIn : payments::kPaymentOut;
    p.balanceEffect = payments::balanceEffectFor(draft.moneyIn);
    p.paymentDate = payments::paymentDateText(draft.date);
    // A note of spaces trims to empty and leaves p.note unset, rather than storing a blank text.
    const QString note = draft.note.trimmed();
    if (!note.isEmpty())
        p.note = note;
    p.paymentMode = draft.mode;
    p.paymentStatus = QStringLiteral("Completed");
    return p;
}

// The arguments are taken by value, so the coroutine owns its copies and the caller's may change
// or go away while it is suspended.
QCoro::Task<payments::RecordedPayment> saveLedgerPayment(
    LedgerPaymentDraft draft, QString companyId, backend::Record party)
{
    const QString partyId = records::textField(party, QStringLiteral("id"));
    const std::optional<QString> partyName = records::optionalTextField(party, Parties::partyName);
    auto saveTask = payments::recordPartyPayment(
        AppGlobals::session(), ledgerPayment(draft, companyId, partyId), partyName);
    co_return co_await saveTask;
}

QString paymentRecordedMessage(bool moneyIn)
{
    return moneyIn ? QStringLiteral("\u2713 Payment In recorded")
                   : QStringLiteral("\u2713 Payment Out recorded");
}

Money balanceAfterPayment(Money balance, Money amount, bool moneyIn)
{
    // With a balance of 500 and an amount of 200, money in gives 300 and money out gives 700.
    return moneyIn ? balance - amount : balance + amount;
}

} // namespace sorvik::parties
