#pragma once

#include "core/records/party.h"
#include "shared/desktop/party_option_delegate.h"

#include <QAbstractListModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace sorvik::sales {

// Every customer the picker may offer, one row each: the name, its balance
// chip and the party.
class CustomerOptionsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        // The chip the party options paint.
        BalanceTextRole = ui::PartyOptionDelegate::BalanceTextRole,
        BalanceToneRole = ui::PartyOptionDelegate::BalanceToneRole, // BalanceTone as int
    };

    using QAbstractListModel::QAbstractListModel;

    void setCustomers(const QList<records::Party> &customers);
    const QList<records::Party> &customers() const { return m_customers; }
    // customerSearchText of each row, folded once when the customers are set.
    const QStringList &searchTexts() const { return m_searchTexts; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<records::Party> m_customers;
    QStringList m_searchTexts;
};

// The customers the typed text finds, by the rule of customerMatches, in
// list order.
class CustomerFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setTyped(const QString &typed);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_typedLower;
};

} // namespace sorvik::sales
