#pragma once

#include "backend/query.h"

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

#include <optional>

namespace sorvik::sales {

// The loaded credit notes, one row each: number (or "-"), party and date
// line, amount, and the stored row.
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

    void setNotes(const backend::Records &notes);
    const backend::Records &notes() const { return m_notes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    backend::Records m_notes;
};

// The notes the search and the month chip keep, by salesReturnMatches.
class CreditNoteFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFilter(const QString &search, std::optional<int> month);
    // The kept rows, in list order.
    backend::Records shownNotes() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_searchLower;
    std::optional<int> m_month;
};

} // namespace sorvik::sales
