/*
 * Feeds a list view from a paged asynchronous read. load() fetches the first page and keeps the
 * read; fetchMore() then has loadNextPage() ask that read for the rows after the last one held.
 * Each load takes a new m_generation, which a suspended coroutine compares after its co_await to
 * see whether its answer is still wanted.
 */
#include "shared/desktop/paged_records_model.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "shared/desktop/document_row_delegate.h"

#include <QPointer>

namespace sorvik::ui {

PagedRecordsModel::PagedRecordsModel(
    RowTexts texts, int firstPage, int nextPage, QString failureLog, QObject *parent)
    : QAbstractListModel(parent)
    , m_texts(std::move(texts))
    , m_firstPage(firstPage)
    , m_nextPage(nextPage)
    , m_failureLog(std::move(failureLog))
{
}

QCoro::Task<void> PagedRecordsModel::load(PageRead read)
{
    const int generation = ++m_generation;
    QPointer<PagedRecordsModel> self(this);
    m_loadingMore = false;
    auto pageTask = read(std::nullopt, m_firstPage);
    backend::Records rows = co_await pageTask;
    if (!self || generation != m_generation)
        co_return;
    // Reached only when the read succeeded: a throw from co_await leaves the old rows and m_read
    // in place.
    beginResetModel();
    m_read = std::move(read);
    // A short page marks the end. When exactly m_firstPage rows exist, one further read comes back
    // empty and ends the paging.
    m_exhausted = rows.size() < m_firstPage;
    m_rows = std::move(rows);
    m_loaded = true;
    endResetModel();
}

int PagedRecordsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PagedRecordsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const backend::Record &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the row cuts a long name with "…"
        return m_texts.title(row);
    case DocumentRowDelegate::SubtitleRole:
        return m_texts.subtitle(row);
    case DocumentRowDelegate::AmountRole:
        return m_texts.amount(row);
    case DocumentRowDelegate::RecordIndexRole:
        return index.row();
    default:
        return {};
    }
}

bool PagedRecordsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_loaded && !m_exhausted && !m_loadingMore;
}

void PagedRecordsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        loadNextPage();
}

QCoro::Task<void> PagedRecordsModel::loadNextPage()
{
    const int generation = m_generation;
    QPointer<PagedRecordsModel> self(this);
    // Set before the read starts, so canFetchMore() turns away a fetchMore() that comes while it
    // runs.
    m_loadingMore = true;
    std::optional<backend::Records> page;
    try {
        auto pageTask = m_read(paging::lastRowOf(m_rows), m_nextPage);
        page = co_await pageTask;
    } catch (const std::exception &error) {
        logError(m_failureLog, errorText(error));
    }
    // A newer load has already reset m_loadingMore, so a dropped page must not touch it.
    if (!self || generation != m_generation)
        co_return;
    m_loadingMore = false;
    if (page && !page->isEmpty()) {
        // The last row is inclusive: 50 rows held and 20 arriving insert rows 50 to 69.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page->size()) - 1);
        m_rows.append(*page);
        endInsertRows();
    }
    // A failed page is not asked for again until the list is read anew.
    m_exhausted = !page || page->size() < m_nextPage;
    Q_EMIT morePageLoaded();
}

} // namespace sorvik::ui
