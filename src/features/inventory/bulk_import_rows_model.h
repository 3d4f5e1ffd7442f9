/*
 * Exposes the rows both through the usual model roles and as a plain list, which the card delegate
 * and the screen read directly.
 */
#pragma once

#include "features/inventory/item_import_rows.h"

#include <QAbstractListModel>

namespace sorvik {

// The import preview: one entry per row, in sheet order.
class BulkImportRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<inventory::ItemImportRow> &rows() const { return m_rows; }
    void setRows(QList<inventory::ItemImportRow> rows);
    void replaceRow(int row, const inventory::ItemImportRow &value);
    void removeRowAt(int row);
    QList<inventory::ItemImportRow> validRows() const;
    int validCount() const;

Q_SIGNALS:
    // Sent after setRows(), replaceRow() and removeRowAt() have changed the list; the screen
    // refreshes its counts from it.
    void rowsEdited();

private:
    QList<inventory::ItemImportRow> m_rows;
};

} // namespace sorvik
