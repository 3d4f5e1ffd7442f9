/*
 * Keeps the loaded payments as a flat list and turns each into the strings a card needs. The free
 * functions hold the wording; data() uses them to answer one role at a time, and the list screen's
 * options sheet calls several of them directly, so card and sheet agree. The rows change only
 * through setRows() and appendRows(), which notify attached views before and after the change.
 */
#include "features/payments/payments_list_model.h"

#include "core/number_format.h"

namespace sorvik::payments {

QString paymentPartyName(const PartyPayment &payment)
{
    const QString name = payment.partyName.value_or(QString());
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

bool isPaymentIn(const PartyPayment &payment)
{
    // An exact match: a payment with another type, or with an empty one, counts as money out here,
    // and so in the arrow and the tone of its card.
    return payment.paymentType == kPaymentIn;
}

QString paymentDetail(const PartyPayment &payment)
{
    const QString note = payment.note.value_or(QString());
    return note.isEmpty() ? payment.paymentType : note;
}

QString paymentAmountAsStored(const PartyPayment &payment)
{
    return QStringLiteral("\u20B9") + fmt::asStored(payment.amount.toStored());
}

QString paymentArrow(const PartyPayment &payment)
{
    return isPaymentIn(payment) ? QStringLiteral("\u2193") : QStringLiteral("\u2191");
}

QString paymentDay(const PartyPayment &payment)
{
    // The text is cut, not parsed, so the day keeps its stored form, and a text without a "T"
    // comes back whole.
    return payment.paymentDate.section(QLatin1Char('T'), 0, 0);
}

QString paymentCardText(const PartyPayment &payment)
{
    const QString receipt = payment.receiptNumber.value_or(QString());
    QString text = paymentArrow(payment) + QLatin1Char(' ') + paymentPartyName(payment)
        + QStringLiteral("    ") + paymentAmountAsStored(payment);
    text += QLatin1Char('\n') + paymentDetail(payment);
    text += QStringLiteral("\nDate: ") + paymentDay(payment);
    if (!receipt.isEmpty())
        text += QStringLiteral("   Receipt: ") + receipt;
    text += QStringLiteral("   [") + payment.paymentMode + QStringLiteral("]  [") + payment.paymentStatus
        + QLatin1Char(']');
    return text;
}

void PaymentsListModel::setRows(QList<PartyPayment> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PaymentsListModel::appendRows(const QList<PartyPayment> &rows)
{
    if (rows.isEmpty())
        return;
    // The last index is inclusive: 20 rows added to 50 are announced as 50 to 69. For an empty
    // list the last index would fall before the first, hence the early return above.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows += rows;
    endInsertRows();
}

int PaymentsListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has to report none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PaymentsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PartyPayment &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return paymentPartyName(row);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return paymentCardText(row);
    case DetailRole:
        return paymentDetail(row);
    case DateLineRole:
        return QStringLiteral("Date: ") + paymentDay(row);
    case ReceiptRole:
        return row.receiptNumber.value_or(QString());
    case ModeRole:
        return row.paymentMode;
    case StatusRole:
        return row.paymentStatus;
    case AmountRole:
        return paymentAmountAsStored(row);
    case MoneyInRole:
        return isPaymentIn(row);
    case ArrowRole:
        return paymentArrow(row);
    default:
        return {};
    }
}

} // namespace sorvik::payments
