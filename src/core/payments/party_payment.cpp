/*
 * Reads payment rows and works out what they mean for the party's balance. fromRecord fills the
 * struct through the same mode and status helpers that serve raw rows, so a loaded payment and its
 * row agree on whether it is pending. move passes the stored effect and type to balanceMove, which
 * gives the signed change, and toRecord builds the columns of a new payment. Nothing here writes
 * to the database; applying the move is left to the caller.
 */
#include "core/payments/party_payment.h"

#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"

namespace sorvik::payments {

namespace {

using PaymentColumns = backend::columns::PartyPayments;

// The order of `columns` is the order of preference: the first that yields a value wins, even when
// a later one holds something else.
QString firstSet(const QJsonObject &row, const QStringList &columns, const QString &otherwise)
{
    for (const QString &column : columns) {
        const std::optional<QString> value = records::optionalTextField(row, column);
        if (value)
            return *value;
    }
    return otherwise;
}

} // namespace

QString paymentModeOf(const QJsonObject &row)
{
    return firstSet(row, { PaymentColumns::paymentMode, PaymentColumns::paymentMethod, PaymentColumns::mode },
        QStringLiteral("Cash"));
}

QString paymentStatusOf(const QJsonObject &row)
{
    return firstSet(row,
        { PaymentColumns::paymentStatus, PaymentColumns::transferStatus, PaymentColumns::status },
        QStringLiteral("Completed"));
}

// Unlike firstSet, a blank value does not win here: spaces in the first column and " 17 " in the
// second give "17".
QString storedReceiptNumberOf(const QJsonObject &row)
{
    const QString current
        = records::optionalTextField(row, PaymentColumns::receiptNumber).value_or(QString()).trimmed();
    if (!current.isEmpty())
        return current;
    return records::optionalTextField(row, PaymentColumns::receiptNo).value_or(QString()).trimmed();
}

// A row with status "Pending" and no mode column set reads as "Cash", so it is not pending here,
// though isUnclearedPayment still counts it as uncleared.
bool isPendingPayment(const QJsonObject &row)
{
    const QString mode = paymentModeOf(row);
    return (mode == QLatin1String("Bank") || mode == QLatin1String("Cheque"))
        && paymentStatusOf(row) == QLatin1String("Pending");
}

// Repeats the modes and status of isPendingPayment; a change to one must be made in both, or lists
// of rows and loaded payments will disagree.
bool PartyPayment::isPending() const
{
    return (paymentMode == QLatin1String("Bank") || paymentMode == QLatin1String("Cheque"))
        && paymentStatus == QLatin1String("Pending");
}

bool isUnclearedPayment(const QJsonObject &row)
{
    return paymentStatusOf(row) == QLatin1String("Pending");
}

// The effect decides before the type. For 500, "Credit" gives -500 whatever the type. With no
// effect, or a word that is neither, "Payment In" gives -500 and "Payment Out" gives 500.
Money balanceMove(Money amount, const std::optional<QString> &balanceEffect, const QString &paymentType)
{
    const QString effect = balanceEffect.value_or(QString()).toLower();
    if (effect == QLatin1String("credit"))
        return -amount;
    if (effect == QLatin1String("debit"))
        return amount;
    return paymentType.toLower().contains(QLatin1String("in")) ? -amount : amount;
}

QString balanceEffectFor(bool moneyIn)
{
    return moneyIn ? QStringLiteral("credit") : QStringLiteral("debit");
}

QString paymentDateText(const QDateTime &when)
{
    return fmt::localIsoMs(when);
}

PartyPayment PartyPayment::fromRecord(const QJsonObject &row)
{
    using namespace records;
    PartyPayment p;
    p.id = textField(row, PaymentColumns::id);
    p.companyId = textField(row, PaymentColumns::companyId);
    p.partyId = textField(row, PaymentColumns::partyId);
    p.amount = moneyField(row, PaymentColumns::amount);
    p.paymentType = textField(row, PaymentColumns::paymentType);
    p.balanceEffect = optionalTextField(row, PaymentColumns::balanceEffect);
    p.paymentDate = textField(row, PaymentColumns::paymentDate);
    p.note = optionalTextField(row, PaymentColumns::note);
    p.paymentMode = paymentModeOf(row);
    p.paymentStatus = paymentStatusOf(row);
    p.receiptNumber = optionalTextField(row, PaymentColumns::receiptNumber);
    p.createdAt = textField(row, PaymentColumns::createdAt);
    p.balanceAfter = optionalMoneyField(row, PaymentColumns::balanceAfter);
    // The name comes from a nested party object, so a row read without that join leaves partyName
    // unset.
    const QJsonValue party = row.value(backend::columns::Parties::table);
    if (party.isObject())
        p.partyName = optionalTextField(party.toObject(), backend::columns::Parties::partyName);
    return p;
}

// The id, the creation time and balanceAfter are left out too, so a payment loaded and passed
// through here loses them.
QJsonObject PartyPayment::toRecord() const
{
    return QJsonObject {
        { PaymentColumns::companyId, companyId },
        { PaymentColumns::partyId, partyId },
        { PaymentColumns::amount, amount.toStored() },
        { PaymentColumns::paymentType, paymentType },
        { PaymentColumns::paymentDate, paymentDate },
        { PaymentColumns::balanceEffect, records::textOrNull(balanceEffect) },
        { PaymentColumns::paymentMode, paymentMode },
        { PaymentColumns::note, records::textOrNull(note) },
    };
}

Money PartyPayment::move() const
{
    return balanceMove(amount, balanceEffect, paymentType);
}

} // namespace sorvik::payments
