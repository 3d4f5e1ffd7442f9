#pragma once

#include "backend/query.h"

#include <QAbstractListModel>

namespace sorvik::payments {

// The payments list's rows as loaded; the display role is the party, the
// other parts of a card each have their role.
class PaymentsListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        RecordRole = Qt::UserRole + 1,
        DetailRole, // the note, else the payment type
        DateLineRole, // "Date: " and the day
        ReceiptRole, // empty when the payment has none
        ModeRole,
        StatusRole,
        AmountRole, // "₹" and the amount as stored
        MoneyInRole, // true for "Payment In"
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(backend::Records rows);
    void appendRows(const backend::Records &rows);
    const backend::Records &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    backend::Records m_rows;
};

// "Unknown" when the embedded party has no name.
QString paymentPartyName(const backend::Record &row);
// The card's text: party, note or type, date, receipt, mode and status, amount as stored.
QString paymentCardText(const backend::Record &row);
// The note, else the payment type.
QString paymentDetail(const backend::Record &row);
// "₹" and the amount as the backend gives it, unformatted.
QString paymentAmountAsStored(const backend::Record &row);
bool isPaymentIn(const backend::Record &row);

} // namespace sorvik::payments
