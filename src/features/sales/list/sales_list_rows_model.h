#pragma once

#include "features/sales/list/sales_list_logic.h"

#include <QAbstractListModel>

#include <QCoro/QCoroTask>

namespace sorvik::sales {

// The invoices of the sales list as a view shows them: the first page of a
// filter, then the next page each time the view scrolls near the end, so
// that a long history is never read at once. Rows use the roles of
// SalesListRowDelegate.
class SalesListRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows with the first page of `filter`. A load or page
    // still running is dropped when it answers. Throws BackendError.
    QCoro::Task<void> load(SalesFilter filter);

    const backend::Records &rows() const { return m_rows; }
    bool loadingMore() const { return m_loadingMore; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // After a further page arrived (or failed; its rows stay unread).
    void morePageLoaded();

private:
    QCoro::Task<void> loadNextPage();

    SalesFilter m_filter;
    backend::Records m_rows;
    bool m_loaded = false;
    bool m_exhausted = true;
    bool m_loadingMore = false;
    int m_generation = 0; // answers of an older filter are dropped
};

} // namespace sorvik::sales
