#include "features/inventory/products_list_screen.h"

#include "backend/backend_client.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/staff_permissions.h"
#include "features/inventory/add_item_screen.h"
#include "features/inventory/items_contract.h"
#include "features/inventory/product_options_sheet.h"
#include "features/inventory/product_row_card.h"
#include "features/inventory/product_row_view.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

namespace {

constexpr int kUndoWindowMs = 6000;

QToolButton *iconButton(const QString &glyph, const QString &tooltip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(glyph);
    button->setToolTip(tooltip);
    button->setObjectName(name);
    button->setAutoRaise(true);
    return button;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the tree at once (lookups by name see only the new
            // widgets); deleted later as it may be sending the signal that
            // caused this rebuild.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

ProductsListScreen::ProductsListScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProductsListScreen"));
    m_undoTimer.setSingleShot(true);
    m_undoTimer.setInterval(kUndoWindowMs);
    // Each delete gets the whole window; the timer drops whatever row is held.
    connect(&m_undoTimer, &QTimer::timeout, this, [this] {
        m_undoRow.reset();
        _rebuild();
    });
    _buildUi();
    _rebuild();
    installFocusRelease(this);
    // The desktop's pull-down refresh.
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { _fetchProducts(); });
    if (AppGlobals::currentCompanyId) {
        _fetchProducts();
        _subscribeRealtime();
    }
}

ProductsListScreen::~ProductsListScreen()
{
    if (m_channel && backend::hasBackend())
        backend::backend().removeChannel(m_channel);
}

bool ProductsListScreen::_mayBulkEdit() const
{
    return StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("edit"))
        || StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("delete"));
}

void ProductsListScreen::_buildUi()
{
    auto *root = new QVBoxLayout(this);

    // Title bar: normal and selection-mode controls; _rebuildTitleBar shows one set.
    auto *bar = new QHBoxLayout;
    m_backButton
        = iconButton(QStringLiteral("\u2190"), QStringLiteral("Back"), QStringLiteral("backButton"), this);
    connect(m_backButton, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    m_closeSelectionButton = iconButton(
        QStringLiteral("\u2715"), QStringLiteral("Close"), QStringLiteral("closeSelectionButton"), this);
    connect(m_closeSelectionButton, &QToolButton::clicked, this, [this] {
        m_model.setSelectionMode(false);
        _rebuild();
    });
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("screenTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    m_bulkEditButton = iconButton(
        QStringLiteral("\u2611"), QStringLiteral("Bulk Edit"), QStringLiteral("bulkEditButton"), this);
    connect(m_bulkEditButton, &QToolButton::clicked, this, [this] {
        m_model.setSelectionMode(true);
        _rebuild();
    });
    m_importButton = iconButton(
        QStringLiteral("\u21E7"), QStringLiteral("Import from Excel"), QStringLiteral("importButton"), this);
    connect(m_importButton, &QToolButton::clicked, this,
        [this] { _openLaterFeature(QStringLiteral("Import from Excel")); });
    m_exportButton = iconButton(
        QStringLiteral("\u21E9"), QStringLiteral("Export PDF"), QStringLiteral("exportButton"), this);
    connect(m_exportButton, &QToolButton::clicked, this,
        [this] { _openLaterFeature(QStringLiteral("Export PDF")); });
    m_selectAllButton = new QPushButton(this);
    m_selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    m_selectAllButton->setFlat(true);
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] {
        m_model.selectAllOrNone();
        _rebuild();
    });
    bar->addWidget(m_backButton);
    bar->addWidget(m_closeSelectionButton);
    bar->addWidget(m_title, 1);
    bar->addWidget(m_bulkEditButton);
    bar->addWidget(m_importButton);
    bar->addWidget(m_exportButton);
    bar->addWidget(m_selectAllButton);
    root->addLayout(bar);

    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Search or type \"low\"..."));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &ProductsListScreen::_runSearch);
    m_undoButton = iconButton(
        QStringLiteral("\u21B6"), QStringLiteral("Undo Delete"), QStringLiteral("undoDeleteButton"), this);
    connect(m_undoButton, &QToolButton::clicked, this, [this] { _undoDelete(); });
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_undoButton);
    root->addLayout(searchRow);

    auto *cardScroll = new QScrollArea(this);
    cardScroll->setWidgetResizable(true);
    cardScroll->setFrameShape(QFrame::NoFrame);
    cardScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardScroll->setFixedHeight(96);
    m_cards = new QWidget(cardScroll);
    new QHBoxLayout(m_cards);
    cardScroll->setWidget(m_cards);
    root->addWidget(cardScroll);

    m_spinner = new QProgressBar(this);
    m_spinner->setObjectName(QStringLiteral("loadingIndicator"));
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setMaximumHeight(6);
    root->addWidget(m_spinner);

    m_emptyLabel = new QLabel(QStringLiteral("No products match your search."), this);
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    root->addWidget(m_emptyLabel);

    auto *listScroll = new QScrollArea(this);
    listScroll->setObjectName(QStringLiteral("productList"));
    listScroll->setWidgetResizable(true);
    listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // rows elide instead
    listScroll->setFrameShape(QFrame::NoFrame);
    m_listArea = new QWidget(listScroll);
    m_listLayout = new QVBoxLayout(m_listArea);
    m_listLayout->addStretch();
    listScroll->setWidget(m_listArea);
    root->addWidget(listScroll, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_addButton = new QPushButton(QStringLiteral("Add Product"), this);
    m_addButton->setObjectName(QStringLiteral("addProductButton"));
    m_addButton->setStyleSheet(QStringLiteral(
        "background: #6A1B9A; color: white; border-radius: 18px; padding: 8px 18px; font-weight: bold;"));
    connect(m_addButton, &QPushButton::clicked, this, [this] { _openAddItem(); });
    bottom->addWidget(m_addButton);
    root->addLayout(bottom);
}

void ProductsListScreen::_rebuild()
{
    _rebuildTitleBar();
    _rebuildCards();
    _rebuildList();
}

void ProductsListScreen::_rebuildTitleBar()
{
    const bool selecting = m_model.selectionMode();
    m_backButton->setVisible(!selecting);
    m_closeSelectionButton->setVisible(selecting);
    m_title->setText(selecting ? m_model.selectionTitle() : QStringLiteral("Inventory"));
    const bool mayCreate = StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("create"));
    m_bulkEditButton->setVisible(!selecting && _mayBulkEdit());
    m_importButton->setVisible(!selecting && mayCreate);
    m_exportButton->setVisible(!selecting);
    const QString selectLabel = m_model.selectAllLabel();
    m_selectAllButton->setText(selectLabel);
    m_selectAllButton->setVisible(selecting && !selectLabel.isEmpty());
    m_undoButton->setVisible(m_undoRow.has_value());
    m_addButton->setVisible(!selecting && mayCreate);
}

QWidget *ProductsListScreen::_buildSummaryCard(
    const QString &label, const QString &value, int width, const QString &name, bool isAlert)
{
    auto *card = new QFrame(m_cards);
    card->setObjectName(name);
    card->setFixedWidth(width);
    card->setStyleSheet(
        QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 10px; }")
            .arg(name, isAlert ? QStringLiteral("#F5B7B1") : QStringLiteral("#E0E0E0")));
    auto *caption = new QLabel(label, card);
    caption->setStyleSheet(QStringLiteral("color: #777; font-size: 12px;"));
    auto *number = new QLabel(value, card);
    number->setObjectName(name + QStringLiteral("Value"));
    number->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;")
                              .arg(isAlert ? QStringLiteral("#D32F2F") : QStringLiteral("#212121")));
    auto *layout = new QVBoxLayout(card);
    layout->addWidget(caption);
    layout->addWidget(number);
    return card;
}

void ProductsListScreen::_rebuildCards()
{
    QLayout *layout = m_cards->layout();
    clearLayout(layout);
    const inventory::InventorySummary summary = m_model.summary();
    const QStringList texts = m_model.summaryTexts();
    layout->addWidget(_buildSummaryCard(
        QStringLiteral("Total Products"), texts[0], 150, QStringLiteral("totalProductsCard")));
    layout->addWidget(_buildSummaryCard(
        QStringLiteral("Low Stock"), texts[1], 150, QStringLiteral("lowStockCard"), summary.lowStock > 0));
    layout->addWidget(_buildSummaryCard(
        QStringLiteral("Inventory Value"), texts[2], 220, QStringLiteral("inventoryValueCard")));
    static_cast<QHBoxLayout *>(layout)->addStretch();
}

void ProductsListScreen::_rebuildList()
{
    // The old rows leave the tree in one step (lookups by name see only the
    // new ones) and go later, as one of them may be sending the signal that
    // caused this rebuild.
    if (m_rowsHost) {
        m_rowsHost->hide();
        m_rowsHost->setParent(nullptr);
        m_rowsHost->deleteLater();
    }
    m_rowsHost = new QWidget(m_listArea);
    auto *rows = new QVBoxLayout(m_rowsHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    m_listLayout->insertWidget(0, m_rowsHost);
    m_spinner->setVisible(m_loading);
    m_emptyLabel->setVisible(!m_loading && m_model.shown().isEmpty());
    if (m_loading)
        return;

    const QString category = AppGlobals::currentBusinessCategory;
    const bool selecting = m_model.selectionMode();
    for (const backend::Record &item : m_model.shown()) {
        const QString id = inventory::textOf(item.value(QStringLiteral("id")));
        auto *card = new inventory::ProductRowCard(inventory::productRowView(item, category),
            inventory::isCustomerCategory(item), selecting, m_model.isSelected(id), m_rowsHost);
        card->setProperty("itemId", id);
        connect(card, &inventory::ProductRowCard::tapped, this, [this, item, id] {
            if (m_model.selectionMode())
                _toggleSelection(id);
            else
                _showItemOptions(item);
        });
        connect(card, &inventory::ProductRowCard::checkToggled, this, [this, id] { _toggleSelection(id); });
        connect(card, &inventory::ProductRowCard::longPressed, this, [this, id] {
            if (m_model.selectionMode() || !_mayBulkEdit())
                return;
            m_model.startSelectionWith(id);
            _rebuild();
        });
        rows->addWidget(card);
    }
}

QCoro::Task<void> ProductsListScreen::_fetchProducts()
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    const QString companyId = *AppGlobals::currentCompanyId;
    QPointer<QWidget> self(this);
    m_loading = true;
    _rebuildList();
    try {
        backend::Records rows = co_await inventory::fetchCompanyItems(companyId);
        if (!stillShown(self))
            co_return;
        m_model.setLoaded(std::move(rows));
    } catch (const backend::BackendError &error) {
        logError(QStringLiteral("Error fetching products: "), error.toString());
    }
    if (!stillShown(self))
        co_return;
    m_loading = false;
    _rebuild();
    Q_EMIT productsLoaded();
}

void ProductsListScreen::_subscribeRealtime()
{
    if (!AppGlobals::currentCompanyId)
        return;
    const QString companyId = *AppGlobals::currentCompanyId;
    m_channel = backend::backend().channel(QStringLiteral("products_list_live_") + companyId);
    QPointer<ProductsListScreen> screen(this);
    m_channel->on(inventory::kItemsTable, QStringLiteral("company_id"), companyId,
        [screen](const backend::ChangeEvent &) {
            if (screen && stillShown(QPointer<QWidget>(screen.data())))
                screen->_fetchProducts();
        });
    m_channel->subscribe();
}

void ProductsListScreen::_runSearch(const QString &text)
{
    m_model.runSearch(text);
    _rebuild();
}

void ProductsListScreen::_toggleSelection(const QString &id)
{
    m_model.toggleSelection(id);
    _rebuild();
}

QCoro::Task<void> ProductsListScreen::_showItemOptions(backend::Record item)
{
    QPointer<QWidget> self(this);
    // Plain locals, not temporaries inside the co_await expression (g++ 12).
    const bool canEdit = StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("edit"));
    const bool canDelete = StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("delete"));
    const inventory::ProductOption option
        = co_await inventory::showProductOptions(item, AppGlobals::currentBusinessCategory, canEdit, canDelete);
    if (!stillShown(self))
        co_return;
    if (option == inventory::ProductOption::Edit)
        _openLaterFeature(QStringLiteral("Edit Item"));
    else if (option == inventory::ProductOption::Delete)
        co_await _deleteProduct(item);
}

QCoro::Task<bool> ProductsListScreen::_deleteProduct(backend::Record item)
{
    QPointer<QWidget> self(this);
    const QString name = inventory::textOf(item.value(QStringLiteral("name")));
    const QString question = QStringLiteral("Are you sure you want to delete '") + name + "'?";
    auto asking = askConfirmation(QStringLiteral("Delete Product?"), question, QStringLiteral("Delete"),
        QColor(0xD3, 0x2F, 0x2F));
    const bool confirmed = co_await asking;
    if (!confirmed || !stillShown(self))
        co_return false;

    try {
        inventory::DeletedProduct snapshot = co_await inventory::deleteProduct(item);
        if (!stillShown(self))
            co_return true;
        m_undoRow = std::move(snapshot);
        _notify(QStringLiteral("Product deleted."), SnackKind::Success);
        m_undoTimer.start();
        _rebuildTitleBar();
        _fetchProducts();
        co_return true;
    } catch (const backend::BackendError &error) {
        logError(QStringLiteral("Error deleting product: "), error.toString());
        if (stillShown(self))
            _notify(QStringLiteral("Cannot delete: Product is used in existing bills."), SnackKind::Error);
        co_return false;
    }
}

QCoro::Task<void> ProductsListScreen::_undoDelete()
{
    if (!m_undoRow || m_undoing)
        co_return;
    QPointer<QWidget> self(this);
    m_undoing = true;
    m_loading = true;
    _rebuildList();
    try {
        co_await inventory::restoreProduct(*m_undoRow);
        if (!stillShown(self))
            co_return;
        m_undoRow.reset();
        m_undoTimer.stop();
        m_undoing = false;
        _notify(QStringLiteral("Product restored!"), SnackKind::Success);
        // The reload clears the loading flag when it has the rows.
        _fetchProducts();
        co_return;
    } catch (const backend::BackendError &error) {
        logError(QStringLiteral("Undo failed: "), error.toString());
    }
    if (!stillShown(self))
        co_return;
    m_loading = false;
    m_undoing = false;
    _rebuild();
}

QCoro::Task<void> ProductsListScreen::_openAddItem()
{
    QPointer<QWidget> self(this);
    co_await Navigator::instance().push(new AddItemScreen);
    if (stillShown(self))
        _fetchProducts();
}

void ProductsListScreen::_openLaterFeature(const QString &what)
{
    _notify(what + QStringLiteral(" is not available yet."), SnackKind::Info);
}

void ProductsListScreen::_notify(const QString &text, SnackKind kind)
{
    showSnackBar(this, text, kind);
    Q_EMIT notified(text);
}

} // namespace sorvik
