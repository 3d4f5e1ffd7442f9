#pragma once

#include "backend/query.h"

#include <QAbstractListModel>

namespace sorvik::payments {

// The payments list's rows as loaded, one line of text per card part.
class PaymentsListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { RecordRole = Qt::UserRole + 1 };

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
bool isPaymentIn(const backend::Record &row);

} // namespace sorvik::payments
