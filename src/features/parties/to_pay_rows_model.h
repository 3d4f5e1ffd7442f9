#pragma once

#include "backend/query.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QStyledItemDelegate>

namespace sorvik::parties {

// The to-pay list's rows: the first window of the search at a load, the
// next one as the view scrolls to the end. A reply that comes after a newer
// load changes nothing; a failed load keeps the rows shown.
class ToPayRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kPage = 50;

    explicit ToPayRowsModel(QObject *parent = nullptr);

    QCoro::Task<void> load(QString companyId, QString search);
    const backend::Record &rowAt(int row) const { return m_rows.at(row); }
    bool loading() const { return m_loading; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void loadingChanged();

private:
    QCoro::Task<void> loadNextPage();

    QString m_companyId;
    QString m_search;
    backend::Records m_rows;
    int m_generation = 0;
    bool m_loading = false;
    bool m_fetching = false;
    bool m_exhausted = true;
};

// One tile: the initial, the name, the type and phone, and at the right the
// amount owed in red over "TO PAY".
class ToPayTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::parties
