#pragma once

#include "backend/query.h"
#include "core/newest_first_pages.h"

#include <QAbstractListModel>

#include <QCoro/QCoroTask>

#include <functional>

namespace sorvik::ui {

// Stored rows as a list view shows them: the first page of a read, then the
// next page each time the view scrolls near the end, so a long history is
// never read at once. Rows answer DocumentRowDelegate's roles through the
// texts given.
class PagedRecordsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // `count` rows of one filtered, ordered read after its row `last` (from
    // the first row when none).
    using PageRead = std::function<QCoro::Task<backend::Records>(paging::LastRow last, int count)>;
    struct RowTexts
    {
        std::function<QString(const backend::Record &)> title;
        std::function<QString(const backend::Record &)> subtitle;
        std::function<QString(const backend::Record &)> amount;
    };

    PagedRecordsModel(
        RowTexts texts, int firstPage, int nextPage, QString failureLog, QObject *parent = nullptr);

    // Replaces the rows with the first page of `read`; an older load still
    // running is dropped when it answers. Throws BackendError.
    QCoro::Task<void> load(PageRead read);

    const backend::Records &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // After a further page arrived (or failed; its rows stay unread).
    void morePageLoaded();

private:
    QCoro::Task<void> loadNextPage();

    RowTexts m_texts;
    int m_firstPage;
    int m_nextPage;
    QString m_failureLog;
    PageRead m_read;
    backend::Records m_rows;
    bool m_loaded = false;
    bool m_exhausted = true;
    bool m_loadingMore = false;
    int m_generation = 0;
};

} // namespace sorvik::ui
