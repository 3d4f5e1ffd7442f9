/*
 * Holds the customers as a flat list and filters them by the typed text. The list keeps a
 * lower-case search text beside each customer, and the filter reads those texts by source row, so
 * both lists must stay the same length and order.
 */
#include "features/sales/invoice/customer_options_model.h"

#include "features/sales/invoice/customer_picker_logic.h"

namespace sorvik::sales {

// Both lists are refilled inside one reset, so attached views and the filter never read a row from
// one that the other lacks.
void CustomerOptionsModel::setCustomers(const QList<records::Party> &customers)
{
    beginResetModel();
    m_customers = customers;
    m_searchTexts.clear();
    m_searchTexts.reserve(customers.size());
    for (const records::Party &customer : customers)
        m_searchTexts.append(customerSearchText(customer));
    endResetModel();
}

int CustomerOptionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_customers.size());
}

QVariant CustomerOptionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_customers.size())
        return {};
    const records::Party &customer = m_customers.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return customer.partyName;
    case BalanceTextRole:
        return customerBalanceChip(customer).text;
    case BalanceToneRole:
        return int(customerBalanceChip(customer).tone);
    default:
        return {};
    }
}

void CustomerFilterModel::setTyped(const QString &typed)
{
    // Compared after folding, so going from "As" to "as" does not filter again.
    const QString lower = typed.toLower();
    if (lower == m_typedLower)
        return;
    m_typedLower = lower;
    invalidateFilter();
}

bool CustomerFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // Nothing typed means no rows, not all of them, which keeps the floating list closed on an
    // empty field.
    if (m_typedLower.isEmpty())
        return false;
    // The cast is unchecked: the source model must be a CustomerOptionsModel.
    const auto *source = static_cast<const CustomerOptionsModel *>(sourceModel());
    // customerMatches on the name folded once: a keystroke over thousands
    // of customers only compares texts.
    return source->searchTexts().at(sourceRow).contains(m_typedLower);
}

} // namespace sorvik::sales
