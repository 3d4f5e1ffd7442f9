/*
 * Presents the rows kept by ProductsListModel to Qt views as a flat list and announces changes in
 * one of two ways. Loading, searching and a new business category reset the whole model, since
 * rows or their texts may differ. Selection changes only emit dataChanged for the rows already
 * there. Rows and selection live in the rules object, so changes must come through this class for
 * the view to hear of them.
 */
#include "features/inventory/product_rows_model.h"

#include "features/inventory/items_contract.h"

namespace sorvik::inventory {

ProductRowsModel::ProductRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// The change has to run between the two calls, because a view drops its indexes at the start and
// reads the rows afresh at the end.
template <class Change> void ProductRowsModel::resetWith(Change change)
{
    beginResetModel();
    change();
    endResetModel();
}

void ProductRowsModel::setBusinessCategory(const QString &category)
{
    // Skipping an equal category avoids a needless reset, which would cost the view its current
    // index.
    if (category == m_category)
        return;
    resetWith([&] { m_category = category; });
}

void ProductRowsModel::setLoaded(backend::Records rows)
{
    resetWith([&] { m_rules.setLoaded(std::move(rows)); });
}

void ProductRowsModel::runSearch(const QString &text)
{
    resetWith([&] { m_rules.runSearch(text); });
}

void ProductRowsModel::setSelectionMode(bool on)
{
    m_rules.setSelectionMode(on);
    selectionChanged();
}

void ProductRowsModel::startSelectionWith(const QString &id)
{
    m_rules.startSelectionWith(id);
    selectionChanged();
}

void ProductRowsModel::toggleSelection(const QString &id)
{
    m_rules.toggleSelection(id);
    selectionChanged();
}

void ProductRowsModel::selectAllOrNone()
{
    m_rules.selectAllOrNone();
    selectionChanged();
}

// The check boxes and tints of every row may change; the view repaints
// only the rows it shows.
void ProductRowsModel::selectionChanged()
{
    // With no rows the last index would be row -1, which is invalid, so nothing is emitted.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), { SelectedRole, SelectionModeRole });
}

int ProductRowsModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent must report 0 rows.
    return parent.isValid() ? 0 : int(m_rules.shown().size());
}

QVariant ProductRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const backend::Record &item = m_rules.shown().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return productRowView(item, m_category).name;
    case RowViewRole:
        return QVariant::fromValue(productRowView(item, m_category));
    case RecordRole:
        return item;
    case ItemIdRole:
        return textOf(item.value(QStringLiteral("id")));
    case SelectedRole:
        return m_rules.isSelected(textOf(item.value(QStringLiteral("id"))));
    case CustomerCategoryRole:
        return isCustomerCategory(item);
    case SelectionModeRole:
        return m_rules.selectionMode();
    default:
        return {};
    }
}

} // namespace sorvik::inventory
