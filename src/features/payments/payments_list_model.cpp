#include "features/payments/payments_list_model.h"

#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "core/number_format.h"
#include "core/payments/party_payment.h"
#include "core/records/record_fields.h"
#include "shared/desktop/app_theme.h"

#include <QBrush>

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

QString paymentCardText(const backend::Record &row)
{
    const QString note = records::textField(row, Payments::note);
    const QString receipt = records::textField(row, Payments::receiptNumber);
    QString text = (isPaymentIn(row) ? QStringLiteral("\u2193 ") : QStringLiteral("\u2191 ")) + paymentPartyName(row)
        + QStringLiteral("    \u20B9") + fmt::asStored(records::numberField(row, Payments::amount));
    text += QLatin1Char('\n') + (note.isEmpty() ? records::textField(row, Payments::paymentType) : note);
    text += QStringLiteral("\nDate: ") + records::datePart(row, Payments::paymentDate);
    if (!receipt.isEmpty())
        text += QStringLiteral("   Receipt: ") + receipt;
    text += QStringLiteral("   [") + paymentModeOf(row) + QStringLiteral("]  [") + paymentStatusOf(row) + QLatin1Char(']');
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
        return paymentCardText(row);
    case Qt::ForegroundRole:
        return QBrush(isPaymentIn(row) ? theme::success : theme::dangerStrong);
    case RecordRole:
        return row;
    default:
        return {};
    }
}

} // namespace sorvik::payments
