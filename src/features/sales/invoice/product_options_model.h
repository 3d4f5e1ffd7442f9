#pragma once

#include "features/sales/invoice/item_selector_logic.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

namespace sorvik::sales {

// The rows of the product search, as searchProductOptions finds them for
// the typed text: the stored items, then the offer to create one.
class ProductOptionsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IsNewRole = Qt::UserRole + 1,
        StockTextRole,
        StockEmptyRole,
        SkuRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // The products to search; their names are folded here, once.
    void setItems(const QList<records::Item> &items);
    // Finds the options of the items for the typed text.
    void search(const QString &text);
    const QList<ProductOption> &options() const { return m_options; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<records::Item> m_items;
    QStringList m_searchNames;
    QList<ProductOption> m_options;
};

} // namespace sorvik::sales
