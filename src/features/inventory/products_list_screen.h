#pragma once

#include "backend/query.h"
#include "core/items/item_removal.h"
#include "features/inventory/product_bulk_edit.h"
#include "features/inventory/product_removal.h"
#include "features/inventory/product_rows_model.h"
#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace sorvik::backend {
class Channel;
}

namespace sorvik {

// "Inventory": every item of the current company with the summary cards,
// the search (which also understands "low"), item options, delete with
// undo, and selection mode. Reloads on every change of the company's items.
class ProductsListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ProductsListScreen(QWidget *parent = nullptr);
    ~ProductsListScreen() override;

    // How long a deleted item can be restored (6 s unless a test says otherwise).
    void setUndoWindow(int ms) { m_undoTimer.setInterval(ms); }

    const inventory::ProductsListModel &model() const { return m_rows.rules(); }
    // The list's rows as a view shows them (one per shown item).
    const inventory::ProductRowsModel &rows() const { return m_rows; }
    bool isLoading() const { return m_loading; }
    bool canUndo() const { return m_undoRow.has_value(); }

    QCoro::Task<void> fetchProducts();
    // Asks for confirmation first; true when the item was deleted.
    QCoro::Task<bool> deleteProduct(backend::Record item);
    QCoro::Task<void> undoDelete();
    void runSearch(const QString &text);
    void toggleSelection(const QString &id);

    // Bulk edits of the selection: the setter's dialog, the preview, then
    // one update per selected id.
    QCoro::Task<void> bulkSet(inventory::BulkSetterKind kind);
    QCoro::Task<void> showBulkActionsSheet();
    QCoro::Task<void> bulkDelete();
    // The loaded rows of the selection, in the list's order.
    backend::Records selectedItems() const;

    // The PDF export of the whole list, whatever the search.
    QCoro::Task<void> showExportOptions();
    QCoro::Task<void> exportAll();
    QCoro::Task<void> exportLowStock();
    QCoro::Task<void> showCategoryPickerForExport();
    QCoro::Task<void> showDateRangePickerForExport();
    QCoro::Task<void> exportDateRange(QDate first, QDate last);
    QCoro::Task<void> exportCategory(QString category);

Q_SIGNALS:
    // After each load has replaced the lists (or failed).
    void productsLoaded();
    // Every message shown to the user, as shown.
    void notified(const QString &text);

private:
    void buildUi();
    void subscribeRealtime();
    void rebuild();
    void rebuildTitleBar();
    void updateCards();
    void updateListState();
    void onRowTapped(const QModelIndex &index);
    void onRowLongPressed(const QModelIndex &index);
    QWidget *buildSummaryCard(
        const QString &label, const QString &value, int width, const QString &name, bool isAlert = false);
    QCoro::Task<void> showItemOptions(backend::Record item);
    QCoro::Task<void> openAddItem();
    QCoro::Task<void> openEditItem(backend::Record item);
    void buildBulkBar(QBoxLayout *row);
    void updateBulkBar();
    void setLoading(bool loading);
    QCoro::Task<void> exportItems(backend::Records items, QString title);
    void notify(const QString &text, SnackKind kind);
    bool mayBulkEdit() const;

    inventory::ProductRowsModel m_rows;
    bool m_loading = true;
    int m_fetchGeneration = 0; // the newest fetchProducts() asked
    bool m_undoing = false;
    std::optional<items::RemovedItem> m_undoRow;
    QTimer m_undoTimer;
    std::shared_ptr<backend::Channel> m_channel;

    QToolButton *m_backButton = nullptr;
    QToolButton *m_closeSelectionButton = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_bulkEditButton = nullptr;
    QToolButton *m_importButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QPushButton *m_selectAllButton = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_undoButton = nullptr;
    QWidget *m_cards = nullptr;
    QProgressBar *m_spinner = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_addButton = nullptr;
    QWidget *m_bulkBar = nullptr;
    QPushButton *m_setPriceButton = nullptr;
    QPushButton *m_setCategoryButton = nullptr;
    QPushButton *m_moreButton = nullptr;
    QPushButton *m_bulkDeleteButton = nullptr;
};

} // namespace sorvik
