#pragma once

#include "backend/query.h"
#include "features/inventory/product_removal.h"
#include "features/inventory/products_list_model.h"
#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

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

    const inventory::ProductsListModel &model() const { return m_model; }
    bool isLoading() const { return m_loading; }
    bool canUndo() const { return m_undoRow.has_value(); }

    QCoro::Task<void> _fetchProducts();
    // Asks for confirmation first; true when the item was deleted.
    QCoro::Task<bool> _deleteProduct(backend::Record item);
    QCoro::Task<void> _undoDelete();
    void _runSearch(const QString &text);
    void _toggleSelection(const QString &id);

Q_SIGNALS:
    // After each load has replaced the lists (or failed).
    void productsLoaded();
    // Every message shown to the user, as shown.
    void notified(const QString &text);

private:
    void _buildUi();
    void _subscribeRealtime();
    void _rebuild();
    void _rebuildTitleBar();
    void _rebuildCards();
    void _rebuildList();
    QWidget *_buildSummaryCard(
        const QString &label, const QString &value, int width, const QString &name, bool isAlert = false);
    QCoro::Task<void> _showItemOptions(backend::Record item);
    QCoro::Task<void> _openAddItem();
    void _openLaterFeature(const QString &what);
    void _notify(const QString &text, SnackKind kind);
    bool _mayBulkEdit() const;

    inventory::ProductsListModel m_model;
    bool m_loading = true;
    bool m_undoing = false;
    std::optional<inventory::DeletedProduct> m_undoRow;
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
    QWidget *m_listArea = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_rowsHost = nullptr; // this build of the rows; replaced whole by the next
    QPushButton *m_addButton = nullptr;
};

} // namespace sorvik
