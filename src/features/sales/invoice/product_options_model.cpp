/*
 * Feeds the product search list: setItems stores the products with their search names, search
 * computes the options, and data serves them by role. setItems alone changes no visible row, so a
 * search has to follow it before new products appear.
 */
#include "features/sales/invoice/product_options_model.h"

namespace sorvik::sales {

void ProductOptionsModel::setItems(const QList<records::Item> &items)
{
    m_items = items;
    // The two lists run in parallel: the name at position i belongs to the item at position i, so
    // they must be rebuilt together.
    m_searchNames.clear();
    m_searchNames.reserve(items.size());
    for (const records::Item &item : items)
        m_searchNames.append(productSearchName(item));
}

void ProductOptionsModel::search(const QString &text)
{
    // The whole result is replaced, so views drop their current index and selection on each
    // search.
    beginResetModel();
    m_options = searchProductOptions(m_items, m_searchNames, text);
    endResetModel();
}

int ProductOptionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant ProductOptionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_options.size())
        return {};
    const ProductOption &option = m_options.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return option.name;
    case IsNewRole:
        return option.isNew;
    case StockTextRole:
        // An option without an item gives empty stock and SKU texts, and false for the empty-stock
        // flag.
        return option.item ? productStockTag(*option.item).text : QString();
    case StockEmptyRole:
        return option.item && productStockTag(*option.item).empty;
    case SkuRole:
        return option.item ? option.item->sku.value_or(QString()) : QString();
    default:
        return {};
    }
}

} // namespace sorvik::sales
