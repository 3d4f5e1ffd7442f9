/*
 * Holds the import rows and tells views and the screen when they change. A changing method first
 * completes the model's own notification and then emits rowsEdited(), so a listener that counts
 * rows sees the finished list.
 */
#include "features/inventory/bulk_import_rows_model.h"

#include "features/inventory/bulk_import_texts.h"

namespace sorvik {

int BulkImportRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BulkImportRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const inventory::ItemImportRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return inventory::cardTitle(row);
    case Qt::ToolTipRole:
        return row.problem();
    default:
        return {};
    }
}

void BulkImportRowsModel::setRows(QList<inventory::ItemImportRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    Q_EMIT rowsEdited();
}

void BulkImportRowsModel::replaceRow(int row, const inventory::ItemImportRow &value)
{
    // A position outside the list is ignored and no signal is sent.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = value;
    // Rows keep their place, so the view repaints one card and its scroll position holds.
    Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT rowsEdited();
}

void BulkImportRowsModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    Q_EMIT rowsEdited();
}

QList<inventory::ItemImportRow> BulkImportRowsModel::validRows() const
{
    // Returns copies, in list order, that later edits of the model do not reach.
    QList<inventory::ItemImportRow> valid;
    for (const inventory::ItemImportRow &row : m_rows) {
        if (row.isValid())
            valid.append(row);
    }
    return valid;
}

int BulkImportRowsModel::validCount() const
{
    // Counts without building the list that validRows() returns.
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const auto &row) { return row.isValid(); }));
}

} // namespace sorvik
