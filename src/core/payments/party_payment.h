#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A row of `party_payments` and the rules every reader of a payment shares:
// which of its copied columns gives the mode and the status, and how it moves
// its party's balance.
namespace sorvik::payments {

inline const QString kPaymentIn = QStringLiteral("Payment In");
inline const QString kPaymentOut = QStringLiteral("Payment Out");
// The fund entries of a payment carry this source type.
inline const QString kPaymentSource = QStringLiteral("party_payment");

struct PartyPayment
{
    QString id; // made by the backend
    QString companyId;
    QString partyId;
    Money amount;
    QString paymentType; // kPaymentIn or kPaymentOut
    std::optional<QString> balanceEffect; // "credit" or "debit"
    QString paymentDate; // local date and time as stored, no zone
    std::optional<QString> note;
    QString paymentMode; // the first mode column that holds a value, else "Cash"
    QString paymentStatus; // the first status column that holds a value, else "Completed"
    std::optional<QString> receiptNumber; // `receipt_number` alone
    QString createdAt;
    // The party's balance right after this payment was saved, as its
    // receipt printed it; none for payments saved before it was kept.
    std::optional<Money> balanceAfter;
    // The party's name when the row was read with `parties(party_name)`.
    std::optional<QString> partyName;

    // Throws records::RecordValueError for an amount that is no number.
    static PartyPayment fromRecord(const QJsonObject &row);
    // The columns a new payment writes: no receipt number, no status column
    // and no second mode column, so readers take it as completed.
    QJsonObject toRecord() const;

    // What the payment does to its party's balance (see balanceMove).
    Money move() const;
    // isPendingPayment on the mode and status read above.
    bool isPending() const;
};

// The first of `payment_mode`, `payment_method`, `mode` that is set, else "Cash".
QString paymentModeOf(const QJsonObject &row);
// The first of `payment_status`, `transfer_status`, `status` that is set, else "Completed".
QString paymentStatusOf(const QJsonObject &row);

// The receipt number an edit starts from: `receipt_number`, else the older
// `receipt_no`, trimmed; empty when neither holds one.
QString storedReceiptNumberOf(const QJsonObject &row);

// A bank or cheque transfer that has not arrived: mode "Bank" or "Cheque"
// and status "Pending", both as read above. Cash is never pending.
bool isPendingPayment(const QJsonObject &row);

// Not yet cleared, whatever its mode: status "Pending" as read above. It
// moves money only once completed (keepUnclearedOnly is the same rule).
bool isUnclearedPayment(const QJsonObject &row);

// The signed move on the party's balance: "credit" lowers it by the amount,
// "debit" raises it; with neither, a type holding "in" (any case) lowers it
// and any other raises it. The ledger shows this move and a delete takes
// back exactly this move.
Money balanceMove(Money amount, const std::optional<QString> &balanceEffect, const QString &paymentType);

// The effect a new payment stores: "credit" for money in, "debit" for out.
QString balanceEffectFor(bool moneyIn);

// How payment dates are stored: local time without a zone, milliseconds.
QString paymentDateText(const QDateTime &when);

} // namespace sorvik::payments
