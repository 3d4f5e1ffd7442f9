#include "features/payments/payments_list_model.h"

#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "core/number_format.h"
#include "core/payments/party_payment.h"
#include "core/records/record_fields.h"

namespace sorvik::payments {

using Parties = backend::columns::Parties;
using Payments = backend::columns::PartyPayments;

QString paymentPartyName(const backend::Record &row)
{
    const QString name = records::embeddedText(row, Parties::table, Parties::partyName);
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

bool isPaymentIn(const backend::Record &row)
{
    return records::textField(row, Payments::paymentType) == kPaymentIn;
}

QString paymentDetail(const backend::Record &row)
{
    const QString note = records::textField(row, Payments::note);
    return note.isEmpty() ? records::textField(row, Payments::paymentType) : note;
}

QString paymentAmountAsStored(const backend::Record &row)
{
    return QStringLiteral("\u20B9") + fmt::asStored(records::numberField(row, Payments::amount));
}

QString paymentCardText(const backend::Record &row)
{
    const QString receipt = records::textField(row, Payments::receiptNumber);
    QString text = (isPaymentIn(row) ? QStringLiteral("\u2193 ") : QStringLiteral("\u2191 "))
        + paymentPartyName(row) + QStringLiteral("    ") + paymentAmountAsStored(row);
    text += QLatin1Char('\n') + paymentDetail(row);
    text += QStringLiteral("\nDate: ") + records::datePart(row, Payments::paymentDate);
    if (!receipt.isEmpty())
        text += QStringLiteral("   Receipt: ") + receipt;
    text += QStringLiteral("   [") + paymentModeOf(row) + QStringLiteral("]  [") + paymentStatusOf(row)
        + QLatin1Char(']');
    return text;
}

void PaymentsListModel::setRows(backend::Records rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PaymentsListModel::appendRows(const backend::Records &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows += rows;
    endInsertRows();
}

int PaymentsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PaymentsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const backend::Record &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return paymentPartyName(row);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return paymentCardText(row);
    case RecordRole:
        return row;
    case DetailRole:
        return paymentDetail(row);
    case DateLineRole:
        return QStringLiteral("Date: ") + records::datePart(row, Payments::paymentDate);
    case ReceiptRole:
        return records::textField(row, Payments::receiptNumber);
    case ModeRole:
        return paymentModeOf(row);
    case StatusRole:
        return paymentStatusOf(row);
    case AmountRole:
        return paymentAmountAsStored(row);
    case MoneyInRole:
        return isPaymentIn(row);
    default:
        return {};
    }
}

} // namespace sorvik::payments
