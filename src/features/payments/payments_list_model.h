#pragma once

#include "core/payments/party_payment.h"

#include <QAbstractListModel>

namespace sorvik::payments {

// The payments list's rows as loaded; the display role is the party, the
// other parts of a card each have their role.
class PaymentsListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        DetailRole = Qt::UserRole + 1, // the note, else the payment type
        DateLineRole, // "Date: " and the day
        ReceiptRole, // empty when the payment has none
        ModeRole,
        StatusRole,
        AmountRole, // "₹" and the amount as stored
        MoneyInRole, // true for "Payment In"
        ArrowRole, // ↓ for money in, ↑ for money out
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<PartyPayment> rows);
    void appendRows(const QList<PartyPayment> &rows);
    const QList<PartyPayment> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<PartyPayment> m_rows;
};

// "Unknown" when the payment's party has no name.
QString paymentPartyName(const PartyPayment &payment);
// The card's text: party, note or type, date, receipt, mode and status, amount as stored.
QString paymentCardText(const PartyPayment &payment);
// The note, else the payment type.
QString paymentDetail(const PartyPayment &payment);
// "₹" and the amount as stored, unformatted.
QString paymentAmountAsStored(const PartyPayment &payment);
bool isPaymentIn(const PartyPayment &payment);
// The arrow of a card and its sheet: down for money in, up for money out.
QString paymentArrow(const PartyPayment &payment);
// The day of `payment_date`: its text before the "T".
QString paymentDay(const PartyPayment &payment);

} // namespace sorvik::payments
