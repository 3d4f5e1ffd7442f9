#pragma once

#include "core/funds/fund_entry.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QStyledItemDelegate>

namespace sorvik::finance {

// The funds screen's entries, newest first: the first window at a load, the
// next as the view scrolls to the end. A reply that comes after a newer
// load changes nothing; a failed load keeps the rows shown and is logged.
class FundEntriesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // Whether a tap deletes an entry (the staff member may), so rows say so.
    void setOffersDelete(bool offers) { m_offersDelete = offers; }
    bool offersDelete() const { return m_offersDelete; }
    static constexpr int kPage = 50;

    explicit FundEntriesModel(QObject *parent = nullptr);

    QCoro::Task<void> load(QString companyId);
    const FundEntry &entryAt(int row) const { return m_entries.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QCoro::Task<void> loadNextPage();

    QString m_companyId;
    QList<FundEntry> m_entries;
    int m_generation = 0;
    bool m_fetching = false;
    bool m_exhausted = true;
    bool m_offersDelete = true;
};

// One card: the arrow, the title, the note, the account and the signed amount.
class FundEntryCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Rows of a FundEntriesModel; "Delete" only when the model offers it.
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::finance
