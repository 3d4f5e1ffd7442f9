#pragma once

#include "features/inventory/product_row_view.h"
#include "features/inventory/products_list_model.h"

#include <QAbstractListModel>

namespace sorvik::inventory {

// The shown rows of the product list for a view. The rules (order, search,
// summary, selection) stay in ProductsListModel; this class runs them and
// tells the view what changed, so a search or a selection never builds a
// widget.
class ProductRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        RowViewRole = Qt::UserRole + 1, // ProductRowView
        RecordRole, // the stored row (QJsonObject)
        ItemIdRole,
        SelectedRole,
        CustomerCategoryRole,
        SelectionModeRole,
    };

    explicit ProductRowsModel(QObject *parent = nullptr);

    const ProductsListModel &rules() const { return m_rules; }
    // The category that chooses each row's detail line.
    void setBusinessCategory(const QString &category);

    void setLoaded(backend::Records rows);
    void setStockValue(Money value) { m_rules.setStockValue(value); }
    void runSearch(const QString &text);
    void setSelectionMode(bool on);
    void startSelectionWith(const QString &id);
    void toggleSelection(const QString &id);
    void selectAllOrNone();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    template <class Change> void resetWith(Change change);
    void selectionChanged();

    ProductsListModel m_rules;
    QString m_category;
};

} // namespace sorvik::inventory

Q_DECLARE_METATYPE(sorvik::inventory::ProductRowView)
