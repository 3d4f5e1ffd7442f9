/*
 * Feeds a table view from a report that is read a window at a time. A load empties the table,
 * awaits the total and the first window, and keeps the reader; the view's scrolling then draws
 * further windows through canFetchMore() and fetchMore(). Reads are coroutines that may finish
 * after the table has moved on, so they compare the generation they started with to the current
 * one. Rows and their formatted texts grow in step, and data() answers from both.
 */
#include "features/reports/report_rows_model.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "features/reports/report_reads.h"
#include "shared/desktop/app_theme.h"

#include <QBrush>
#include <QFont>
#include <QPointer>

namespace sorvik::reports {

// Raises the generation, so a read still waiting finds its number out of date and drops its
// answer. With no reader and m_exhausted true, the view can't ask for more until load() has its
// first window.
void ReportRowsModel::reset(QList<ReportColumn> columns)
{
    ++m_generation;
    beginResetModel();
    m_columns = std::move(columns);
    m_rows.clear();
    m_texts.clear();
    m_total = ReportValue();
    m_reader = nullptr;
    m_exhausted = true;
    m_loadingMore = false;
    endResetModel();
}

QCoro::Task<bool> ReportRowsModel::load(ReportDefinition report, ReportPeriod period)
{
    reset(report.columns);
    // Taken after reset() has raised it; an earlier copy would be stale at once and this load
    // would drop its own answer.
    const int generation = m_generation;
    // The model goes with its screen; an answer after that changes nothing.
    const QPointer<ReportRowsModel> self(this);
    RowReader reader = report.rows(period);
    auto totalTask = report.total(period);
    const ReportValue total = co_await totalTask;
    // self comes first: once the model is destroyed, m_generation can't be read.
    if (!self || generation != m_generation)
        co_return false;
    auto rowsTask = reader(kWindowRows);
    ReportRows rows = co_await rowsTask;
    if (!self || generation != m_generation)
        co_return false;
    beginResetModel();
    m_total = total;
    // A short window means the end. When the row count is an exact multiple of kWindowRows, one
    // more, empty window is read before the end is known.
    m_exhausted = rows.size() < kWindowRows;
    // Texts come first, as the move below empties rows.
    appendTexts(rows);
    m_rows = std::move(rows);
    m_reader = std::move(reader);
    endResetModel();
    co_return true;
}

void ReportRowsModel::show(QList<ReportColumn> columns, ReportRows rows)
{
    reset(std::move(columns));
    beginResetModel();
    appendTexts(rows);
    m_rows = std::move(rows);
    endResetModel();
}

QCoro::Task<void> ReportRowsModel::loadNextWindow()
{
    const int generation = m_generation;
    const QPointer<ReportRowsModel> self(this);
    // Set before the first wait, so canFetchMore() refuses a second read of the same window.
    m_loadingMore = true;
    ReportRows rows;
    bool failed = false;
    // fetchMore() doesn't await this task, so an error has no caller to reach and is handled here.
    try {
        auto rowsTask = m_reader(kWindowRows);
        rows = co_await rowsTask;
    } catch (const std::exception &e) {
        logError(QStringLiteral("Report Generation Error: "), errorText(e));
        failed = true;
    }
    // A dropped read leaves m_loadingMore alone: reset() cleared it, and it may now belong to a
    // newer read.
    if (!self || generation != m_generation)
        co_return;
    m_loadingMore = false;
    // A failed window ends the reading; what was read stays.
    m_exhausted = failed || rows.size() < kWindowRows;
    // An empty insert would give Qt a last row before the first. With 100 rows held and 40
    // arriving, rows 100 to 139 are announced.
    if (!rows.isEmpty()) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
        appendTexts(rows);
        m_rows += rows;
        endInsertRows();
    }
    Q_EMIT moreRowsLoaded();
}

// Formats by m_columns, so the columns must be set first.
void ReportRowsModel::appendTexts(const ReportRows &rows)
{
    m_texts.reserve(m_texts.size() + rows.size());
    for (const ReportRow &row : rows) {
        QStringList texts;
        texts.reserve(m_columns.size());
        for (qsizetype column = 0; column < m_columns.size(); ++column)
            texts << valueText(cellAt(row, column), m_columns.at(column).format);
        m_texts.append(std::move(texts));
    }
}

QString ReportRowsModel::cellText(int row, int column) const
{
    return m_texts.at(row).at(column);
}

QStringList ReportRowsModel::headers() const
{
    QStringList titles;
    for (const ReportColumn &column : m_columns)
        titles.append(column.title);
    return titles;
}

int ReportRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ReportRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const ReportColumn &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::AlignVCenter | (isFigure(column.format) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::FontRole: {
        QFont font;
        font.setBold(isFigure(column.format));
        return font;
    }
    // Coloured by the raw value, not its text; a cell without a flow falls out of the inner switch
    // to the plain text colour.
    case Qt::ForegroundRole: {
        switch (cellFlow(column, cellAt(m_rows.at(index.row()), index.column()))) {
        case MoneyFlow::In:
            return QBrush(theme::success);
        case MoneyFlow::Out:
            return QBrush(theme::danger);
        case MoneyFlow::None:
            break;
        }
        return QBrush(theme::text);
    }
    default:
        return {};
    }
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::AlignVCenter | (isFigure(m_columns.at(section).format) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

bool ReportRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_exhausted && !m_loadingMore && m_reader;
}

void ReportRowsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        loadNextWindow();
}

} // namespace sorvik::reports
