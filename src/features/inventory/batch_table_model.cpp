/*
 * Keeps an item's batches twice over: the full list in m_all and the positions now on view in
 * m_shown. Both setters rebuild m_shown through refilter() inside a model reset, and data()
 * reaches a batch through it, so a view row is not a position in m_all. With stocks 5, 0 and 3 and
 * empty batches hidden, m_shown is [0, 2] and view row 1 is the third batch.
 */
#include "features/inventory/batch_table_model.h"

#include "core/number_format.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/session/app_globals.h"

#include <QBrush>

namespace sorvik::inventory {

namespace {

// A missing price reads "-", while a stored price of zero still goes through the formatter.
QString priceText(const std::optional<Decimal> &price)
{
    return price ? fmt::rupeesPrice(*price) : QStringLiteral("-");
}

// A count as typed: "10", "2.5".
QString stockText(Decimal stock)
{
    // Drops a bare trailing ".0", so "10.0" becomes "10" while "2.5" stays.
    QString text = fmt::plainDecimal(stock);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text;
}

} // namespace

void BatchTableModel::setBatches(const backend::Records &rows)
{
    beginResetModel();
    m_all.clear();
    for (const backend::Record &row : rows)
        m_all.append(Row { row, records::Batch::fromRecord(row) });
    // Has to run before the reset ends, since m_shown still holds positions in the list just
    // replaced.
    refilter();
    endResetModel();
}

void BatchTableModel::setShowEmpty(bool show)
{
    if (m_showEmpty == show)
        return;
    beginResetModel();
    m_showEmpty = show;
    refilter();
    endResetModel();
}

// Counts over m_all, so the number does not depend on the filter.
int BatchTableModel::emptyCount() const
{
    int empty = 0;
    for (const Row &row : m_all)
        empty += row.batch.batchStock.isZero() ? 1 : 0;
    return empty;
}

void BatchTableModel::refilter()
{
    // Tests for exactly zero, so a batch with negative stock stays listed.
    m_shown.clear();
    for (int i = 0; i < m_all.size(); ++i)
        if (m_showEmpty || !m_all.at(i).batch.batchStock.isZero())
            m_shown.append(i);
}

int BatchTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int BatchTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const Row &row = m_all.at(m_shown.at(index.row()));
    const records::Batch &batch = row.batch;
    // Hands out the record as it was given to setBatches(), whichever column is asked.
    if (role == RecordRole)
        return row.stored;
    // Relies on the enum order: StockColumn and the columns after it hold numbers and align right.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= StockColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && index.column() == StockColumn && batch.batchStock.isNegative())
        return QBrush(theme::dangerStrong);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case NumberColumn:
        return batch.batchNo;
    case ExpiryColumn:
        // An absent expiry and an empty one read the same.
        return batch.expiryDate && !batch.expiryDate->isEmpty()
            ? AppGlobals::batchExpiryMmYy(*batch.expiryDate)
            : QStringLiteral("No Expiry");
    case StockColumn:
        return stockText(batch.batchStock);
    case CostColumn:
        return priceText(batch.purchasePrice);
    case MrpColumn:
        return priceText(batch.mrp);
    case SalePriceColumn:
        return priceText(batch.salePrice);
    default:
        return {};
    }
}

QVariant BatchTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList headers { QStringLiteral("Batch No."), QStringLiteral("Expiry"),
        QStringLiteral("Stock"), QStringLiteral("Cost"), QStringLiteral("MRP"),
        QStringLiteral("Sale Price") };
    return headers.value(section);
}

} // namespace sorvik::inventory
