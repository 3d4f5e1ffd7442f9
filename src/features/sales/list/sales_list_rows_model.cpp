/*
 * Feeds the sales list one page at a time. load replaces the rows with a filter's first page; the
 * view then asks canFetchMore and fetchMore, which start loadNextPage with the same filter and the
 * current row count as offset. Both reads remember m_generation before they suspend and compare it
 * afterwards, so an answer overtaken by a newer load changes nothing.
 */
#include "features/sales/list/sales_list_rows_model.h"

#include "backend/schema/sales_columns.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/records/record_fields.h"
#include "features/sales/list/sales_list_row_delegate.h"

#include <QPointer>

namespace sorvik::sales {

namespace {

using SalesRowColumns = backend::columns::SaleBills;

QString billLine(const backend::Record &row)
{
    return QStringLiteral("Bill: ") + records::textOf(row.value(SalesRowColumns::billNumber)) + QStringLiteral(" • ")
        + records::datePart(row.value(SalesRowColumns::billDate));
}

} // namespace

// If the read throws, the old rows and filter stay in place and the exception reaches the caller.
QCoro::Task<void> SalesListRowsModel::load(SalesFilter filter)
{
    const int generation = ++m_generation;
    QPointer<SalesListRowsModel> self(this);
    // A page overtaken by this load returns before it clears the flag, so it is cleared here;
    // otherwise paging would stay blocked.
    m_loadingMore = false;
    auto pageTask = fetchSalesPage(filter, 0, kSalesFirstPage);
    backend::Records rows = co_await pageTask;
    // The model may have been destroyed during the wait, so self is tested before any member is
    // read.
    if (!self || generation != m_generation)
        co_return;
    beginResetModel();
    m_filter = filter;
    // A short first page means there is nothing further to read.
    m_exhausted = rows.size() < kSalesFirstPage;
    m_rows = std::move(rows);
    m_loaded = true;
    endResetModel();
}

// The list is flat: a valid parent is a row, and rows have no children.
int SalesListRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SalesListRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const backend::Record &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the row cuts a long name with "…"
        return saleCustomerName(row);
    case SalesListRowDelegate::SubtitleRole:
        return billLine(row);
    case SalesListRowDelegate::AmountRole:
        return QStringLiteral("₹") + formatSalesMoney(row.value(SalesRowColumns::totalAmount));
    // The position in rows(), good only until the next reset.
    case SalesListRowDelegate::RecordIndexRole:
        return index.row();
    default:
        return {};
    }
}

bool SalesListRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_loaded && !m_exhausted && !m_loadingMore;
}

// The task is not awaited; it runs on by itself and catches its own read errors.
void SalesListRowsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        loadNextPage();
}

QCoro::Task<void> SalesListRowsModel::loadNextPage()
{
    const int generation = m_generation;
    QPointer<SalesListRowsModel> self(this);
    m_loadingMore = true;
    std::optional<backend::Records> page;
    try {
        auto pageTask = fetchSalesPage(m_filter, int(m_rows.size()), kSalesNextPage);
        page = co_await pageTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching sales: "), errorText(error));
    }
    if (!self || generation != m_generation)
        co_return;
    m_loadingMore = false;
    // An empty page must not reach beginInsertRows, whose last row would lie before its first.
    // With 50 rows and 20 new ones the range is 50 to 69.
    if (page && !page->isEmpty()) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page->size()) - 1);
        m_rows.append(*page);
        endInsertRows();
    }
    // A failed page is not asked for again until the list is read anew.
    m_exhausted = !page || page->size() < kSalesNextPage;
    Q_EMIT morePageLoaded();
}

} // namespace sorvik::sales
