#pragma once

#include "backend/query.h"
#include "core/records/batch.h"

#include <QAbstractTableModel>

namespace sorvik::inventory {

// An item's batches as a table: number, expiry, stock and the three prices.
// Batches holding nothing are left out unless asked for, so the rows a
// document emptied do not crowd the ones with stock.
class BatchTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        NumberColumn,
        ExpiryColumn,
        StockColumn,
        CostColumn,
        MrpColumn,
        SalePriceColumn,
        ColumnCount
    };
    enum Role { RecordRole = Qt::UserRole + 1 };

    using QAbstractTableModel::QAbstractTableModel;

    void setBatches(const backend::Records &rows);
    void setShowEmpty(bool show);
    bool showsEmpty() const { return m_showEmpty; }
    // How many stored batches hold nothing (shown or not).
    int emptyCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        backend::Record stored;
        records::Batch batch;
    };
    void refilter();

    QList<Row> m_all;
    QList<int> m_shown; // indexes into m_all
    bool m_showEmpty = false;
};

} // namespace sorvik::inventory
