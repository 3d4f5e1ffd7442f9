#pragma once

#include "features/sales/returns/sales_returns_list_logic.h"

#include <QAbstractListModel>

#include <QCoro/QCoroTask>

namespace sorvik::sales {

// The credit notes of the list as a view shows them, one row each: number
// (or "-"), party and date line, amount, and the stored row. It holds the
// first page of a filter, then the next page each time the view scrolls
// near the end, so that a long history is never read at once.
class CreditNoteRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        RecordRole = Qt::UserRole + 1, // QJsonObject
        SubtitleRole,
        AmountRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows with the first page of `filter`; on a failure the
    // rows stay. A load or page still running is dropped when it answers.
    // Throws BackendError.
    QCoro::Task<void> load(CreditNoteFilter filter);

    const backend::Records &notes() const { return m_notes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // After a further page arrived (or failed; its rows stay unread).
    void morePageLoaded();

private:
    QCoro::Task<void> loadNextPage();

    CreditNoteFilter m_filter;
    backend::Records m_notes;
    bool m_loaded = false;
    bool m_exhausted = true;
    bool m_loadingMore = false;
    int m_generation = 0; // answers of an older filter are dropped
};

} // namespace sorvik::sales
