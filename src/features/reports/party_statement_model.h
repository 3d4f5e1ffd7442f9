#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QAbstractTableModel>

#include <QCoro/QCoroTask>

namespace sorvik::reports {

// Where a party's balance leaves the business: above zero it is to
// receive, below zero to pay, within a paisa of zero settled.
enum class PartyStanding { Settled, ToReceive, ToPay };
PartyStanding standingOf(Money balance);
QString standingText(PartyStanding standing);

// The company's parties, Z to A, a window at a time, narrowed by a search
// of their names and types; how many match comes from a count. A newer
// load always wins.
class PartyStatementModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, TypeColumn, BalanceColumn, StatusColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Empties the list, then reads the count and the first window. Throws
    // BackendError (the list stays empty). False when a newer load replaced it.
    QCoro::Task<bool> load(QString companyId, QString search);
    qint64 matchCount() const { return m_count; }
    // The whole party row, as the ledger takes it.
    const backend::Record &party(int row) const { return m_parties.at(row); }
    Money balance(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    backend::Query partiesQuery() const;
    QCoro::Task<void> loadNextWindow();

    QString m_companyId;
    QString m_search;
    backend::Records m_parties;
    qint64 m_count = 0;
    bool m_exhausted = true;
    bool m_loadingMore = false;
    int m_generation = 0;
};

} // namespace sorvik::reports
