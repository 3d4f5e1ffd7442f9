/*
 * Builds the inventory screen's widgets once, then keeps them in step with the row model by
 * switching visibility and text. A fetch reads rows and stock value together, stores them in the
 * model, redraws the cards and announces the result; deletes, restores, imports and change events
 * all lead back to that same fetch. Taps and searches alter only the model and then refresh the
 * controls that depend on it. The work runs in coroutines, so after a wait the code checks that
 * the screen is still shown before touching its members. A counter settles which of several
 * overlapping fetches may write its answer.
 */
#include "features/inventory/products_list_screen.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/stock_value.h"
#include "features/inventory/add_item_screen.h"
#include "features/inventory/bulk_import_screen.h"
#include "features/inventory/items_contract.h"
#include "features/inventory/product_card_delegate.h"
#include "features/inventory/product_options_sheet.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/list_tap_filter.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using Items = backend::columns::Items;

namespace {

// Milliseconds. This is only the starting interval of the undo timer; setUndoWindow replaces it.
constexpr int kUndoWindowMs = 6000;

// The object name is what lookups and style rules can find the button by, as the visible text is
// just a glyph.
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
    // takeAt returns null once the layout is empty, which ends the loop. It hands the item over to
    // the caller, and deleting an item doesn't delete its widget, so the two are disposed of
    // separately. A stretch has no widget and needs only the delete.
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
        rebuild();
    });
    // Must run first: updateCards and rebuild use the widgets it creates. Those two calls then
    // give the screen a complete state, with zero counts and the spinner, before any rows arrive.
    buildUi();
    updateCards();
    rebuild();
    installFocusRelease(this);
    // The desktop's pull-down refresh.
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { fetchProducts(); });
    // Without a current company there is nothing to read or listen to, and the subscription isn't
    // tried again later.
    if (AppGlobals::currentCompanyId) {
        fetchProducts();
        subscribeRealtime();
    }
}

ProductsListScreen::~ProductsListScreen()
{
    // The channel stays null when the screen was built without a company. The backend is checked
    // too, since it may already be gone when the screen is destroyed.
    if (m_channel && backend::hasBackend())
        backend::backend().removeChannel(m_channel);
}

bool ProductsListScreen::mayBulkEdit() const
{
    // Either right is enough to enter selection mode, because the mode serves both editing and
    // deleting.
    return StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("edit"))
        || StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("delete"));
}

void ProductsListScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);

    // Title bar: normal and selection-mode controls; rebuildTitleBar shows one set.
    auto *bar = new QHBoxLayout;
    m_backButton
        = iconButton(QStringLiteral("\u2190"), QStringLiteral("Back"), QStringLiteral("backButton"), this);
    connect(m_backButton, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    m_closeSelectionButton = iconButton(
        QStringLiteral("\u2715"), QStringLiteral("Close"), QStringLiteral("closeSelectionButton"), this);
    connect(m_closeSelectionButton, &QToolButton::clicked, this, [this] {
        // Leaving the mode also empties the selection, so the next bulk edit starts afresh.
        m_rows.setSelectionMode(false);
        rebuild();
    });
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("screenTitle"));
    theme::setRole(m_title, "sectionTitle");
    m_bulkEditButton = iconButton(
        QStringLiteral("\u2611"), QStringLiteral("Bulk Edit"), QStringLiteral("bulkEditButton"), this);
    connect(m_bulkEditButton, &QToolButton::clicked, this, [this] {
        m_rows.setSelectionMode(true);
        rebuild();
    });
    m_importButton = iconButton(
        QStringLiteral("\u21E7"), QStringLiteral("Import from Excel"), QStringLiteral("importButton"), this);
    connect(m_importButton, &QToolButton::clicked, this, [this] {
        // The import can finish after this screen is destroyed. The QPointer then reads null,
        // where a captured this would dangle. A cancelled import reports false and causes no
        // reload.
        openBulkImport().then([self = QPointer<ProductsListScreen>(this)](bool imported) {
            if (imported && stillShown(self))
                self->fetchProducts();
        });
    });
    m_exportButton = iconButton(
        QStringLiteral("\u21E9"), QStringLiteral("Export PDF"), QStringLiteral("exportButton"), this);
    connect(m_exportButton, &QToolButton::clicked, this, [this] { showExportOptions(); });
    m_selectAllButton = new QPushButton(this);
    m_selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    m_selectAllButton->setFlat(true);
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] {
        m_rows.selectAllOrNone();
        rebuild();
    });
    bar->addWidget(m_backButton);
    bar->addWidget(m_closeSelectionButton);
    // The stretch factor of 1 gives the title all the spare width, which keeps the action buttons
    // at the right edge whichever set is visible.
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
    // Runs on every change of the text, including the clear button, whose empty text brings all
    // loaded rows back.
    connect(m_search, &QLineEdit::textChanged, this, &ProductsListScreen::runSearch);
    m_undoButton = iconButton(
        QStringLiteral("\u21B6"), QStringLiteral("Undo Delete"), QStringLiteral("undoDeleteButton"), this);
    connect(m_undoButton, &QToolButton::clicked, this, [this] { undoDelete(); });
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_undoButton);
    root->addLayout(searchRow);

    auto *cardScroll = new QScrollArea(this);
    cardScroll->setWidgetResizable(true);
    cardScroll->setFrameShape(QFrame::NoFrame);
    cardScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardScroll->setFixedHeight(96);
    m_cards = new QWidget(cardScroll);
    // Passing the parent installs this as the layout of m_cards. updateCards fetches it from there
    // and casts it to QHBoxLayout, so changing the type here means changing that cast too.
    new QHBoxLayout(m_cards);
    cardScroll->setWidget(m_cards);
    root->addWidget(cardScroll);

    m_spinner = new QProgressBar(this);
    m_spinner->setObjectName(QStringLiteral("loadingIndicator"));
    // A range with equal ends turns the bar into a busy indicator with no percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setMaximumHeight(6);
    root->addWidget(m_spinner);

    m_emptyLabel = new QLabel(QStringLiteral("No products match your search."), this);
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    root->addWidget(m_emptyLabel);

    // One view over the shown rows: a search or a selection changes the
    // model, never a widget per row.
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("productList"));
    // The view doesn't take ownership of the model, which is a member of this screen.
    m_list->setModel(&m_rows);
    // setItemDelegate doesn't take ownership either, so the list is passed as parent to get the
    // delegate deleted.
    m_list->setItemDelegate(new inventory::ProductCardDelegate(m_list));
    // Lets the view measure one row and use that size for all, which keeps long lists quick to lay
    // out. It holds only while the delegate gives every row the same size.
    m_list->setUniformItemSizes(true);
    // Qt's own selection stays off: the selected ids live in the model, and taps reach them
    // through onRowTapped.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // rows elide instead
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    auto *taps = new ListTapFilter(m_list);
    connect(taps, &ListTapFilter::tapped, this, &ProductsListScreen::onRowTapped);
    connect(taps, &ListTapFilter::longPressed, this, &ProductsListScreen::onRowLongPressed);
    root->addWidget(m_list, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_addButton = new QPushButton(QStringLiteral("Add Product"), this);
    m_addButton->setObjectName(QStringLiteral("addProductButton"));
    theme::setRole(m_addButton, "addProductButton");
    connect(m_addButton, &QPushButton::clicked, this, [this] { openAddItem(); });
    bottom->addWidget(m_addButton);
    // The action bar takes the add button's row: one shows only in
    // selection mode, the other only outside it.
    buildBulkBar(bottom);
    root->addLayout(bottom);
}

// Leaves the summary cards alone. They count loaded rows, which only a fetch replaces, so
// searching or selecting needs no new cards.
void ProductsListScreen::rebuild()
{
    rebuildTitleBar();
    updateListState();
}

void ProductsListScreen::rebuildTitleBar()
{
    // Reads the mode once so that all the controls below agree on it. With 3 of 12 shown rows
    // selected, the title reads "3 selected" and the button "Select All"; with all 12 it reads
    // "Deselect All".
    const bool selecting = m_rows.rules().selectionMode();
    m_backButton->setVisible(!selecting);
    m_closeSelectionButton->setVisible(selecting);
    m_title->setText(selecting ? m_rows.rules().selectionTitle() : QStringLiteral("Inventory"));
    const bool mayCreate = StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("create"));
    m_bulkEditButton->setVisible(!selecting && mayBulkEdit());
    m_importButton->setVisible(!selecting && mayCreate);
    m_exportButton->setVisible(!selecting);
    const QString selectLabel = m_rows.rules().selectAllLabel();
    m_selectAllButton->setText(selectLabel);
    // The label is empty while nothing is selected, so entering the mode through Bulk Edit hides
    // this button until the first row is picked.
    m_selectAllButton->setVisible(selecting && !selectLabel.isEmpty());
    // Depends only on a held deleted row, so undo stays available in selection mode as well.
    m_undoButton->setVisible(m_undoRow.has_value());
    m_addButton->setVisible(!selecting && mayCreate);
    updateBulkBar();
}

QWidget *ProductsListScreen::buildSummaryCard(
    const QString &label, const QString &value, int width, const QString &name, bool isAlert)
{
    // The card starts as a child of m_cards but isn't in its layout yet; the caller adds it.
    auto *card = new QFrame(m_cards);
    card->setObjectName(name);
    card->setFixedWidth(width);
    theme::setRole(card, "summaryCard");
    theme::setState(card, "alert", isAlert);
    auto *caption = new QLabel(label, card);
    theme::setRole(caption, "summaryCaption");
    auto *number = new QLabel(value, card);
    // The value label gets its own name, such as "lowStockCardValue", so it can be found apart
    // from the card.
    number->setObjectName(name + QStringLiteral("Value"));
    theme::setRole(number, "summaryValue");
    theme::setState(number, "alert", isAlert);
    auto *layout = new QVBoxLayout(card);
    layout->addWidget(caption);
    layout->addWidget(number);
    return card;
}

void ProductsListScreen::updateCards()
{
    QLayout *layout = m_cards->layout();
    // The cards are rebuilt from nothing, so the old ones and the trailing stretch must go first
    // or they would pile up with each load.
    clearLayout(layout);
    const inventory::InventorySummary summary = m_rows.rules().summary();
    const QStringList texts = inventory::ProductsListModel::summaryTexts(summary);
    layout->addWidget(buildSummaryCard(
        QStringLiteral("Total Products"), texts[0], 150, QStringLiteral("totalProductsCard")));
    // The only card that can alert: one low-stock row is enough, zero leaves it plain.
    layout->addWidget(buildSummaryCard(
        QStringLiteral("Low Stock"), texts[1], 150, QStringLiteral("lowStockCard"), summary.lowStock > 0));
    layout->addWidget(buildSummaryCard(
        QStringLiteral("Inventory Value"), texts[2], 220, QStringLiteral("inventoryValueCard")));
    // Takes up the leftover width so the fixed-width cards stay together on the left.
    static_cast<QHBoxLayout *>(layout)->addStretch();
}

void ProductsListScreen::updateListState()
{
    m_spinner->setVisible(m_loading);
    // An empty list while loading only means the answer isn't here yet, so the message waits for
    // the load to end.
    m_emptyLabel->setVisible(!m_loading && m_rows.rules().shown().isEmpty());
    m_list->setVisible(!m_loading);
}

void ProductsListScreen::onRowTapped(const QModelIndex &index)
{
    // In selection mode a tap marks or unmarks the row by id; otherwise it opens the options with
    // the row's full record.
    if (m_rows.rules().selectionMode()) {
        toggleSelection(index.data(inventory::ProductRowsModel::ItemIdRole).toString());
        return;
    }
    showItemOptions(index.data(inventory::ProductRowsModel::RecordRole).toJsonObject());
}

void ProductsListScreen::onRowLongPressed(const QModelIndex &index)
{
    // A long press during selection is ignored, because starting again would throw away the rows
    // already picked.
    if (m_rows.rules().selectionMode() || !mayBulkEdit())
        return;
    m_rows.startSelectionWith(index.data(inventory::ProductRowsModel::ItemIdRole).toString());
    // The shown rows and the loading flag haven't changed, so only the title bar and bulk bar need
    // refreshing.
    rebuildTitleBar();
}

QCoro::Task<void> ProductsListScreen::fetchProducts()
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    // Copied so both reads ask for the same company, even if the global changes while they run.
    const QString companyId = *AppGlobals::currentCompanyId;
    QPointer<QWidget> self(this);
    // If load 1 is still waiting when load 2 starts, the member becomes 2. Load 1 then finds its
    // own 1 differs and leaves without touching the rows or the loading flag, which load 2 will
    // clear.
    const int generation = ++m_fetchGeneration;
    m_loading = true;
    updateListState();
    try {
        // Both reads go out before either answer is awaited.
        auto rowsTask = inventory::fetchCompanyItems(companyId);
        auto valueTask = stock::loadStockValue(companyId);
        backend::Records rows = co_await rowsTask;
        const Money value = co_await valueTask;
        // Overlapping loads (a change announced while the list reloads after
        // it): the newest asked wins, an older answer arriving late is dropped.
        if (!stillShown(self) || generation != m_fetchGeneration)
            co_return;
        // No co_await stands between these three calls, so rows and stock value change together
        // and the cards can't mix two loads.
        m_rows.setBusinessCategory(AppGlobals::currentBusinessCategory);
        m_rows.setLoaded(std::move(rows));
        m_rows.setStockValue(value);
    } catch (const std::exception &error) {
        // A failed load keeps the earlier rows and value. Control goes on below, so the spinner
        // still stops and productsLoaded is still emitted.
        logError(QStringLiteral("Error fetching products: "), errorText(error));
    }
    // Checked again because an exception jumps past the check inside the try block.
    if (!stillShown(self) || generation != m_fetchGeneration)
        co_return;
    m_loading = false;
    // The loading flag is lowered before these calls because rebuild reads it to swap the spinner
    // for the list. The signal comes last, when the widgets already match the new data.
    updateCards();
    rebuild();
    Q_EMIT productsLoaded();
}

void ProductsListScreen::subscribeRealtime()
{
    if (!AppGlobals::currentCompanyId)
        return;
    const QString companyId = *AppGlobals::currentCompanyId;
    m_channel = backend::backend().channel(QStringLiteral("products_list_live_") + companyId);
    // The handlers hold a QPointer because the channel may call them after the screen has been
    // destroyed.
    QPointer<ProductsListScreen> screen(this);
    // Filtered by the company column, so changes to other companies' items don't cause a reload.
    // The event's content is ignored; every change means a full fetch.
    m_channel->on(
        inventory::kItemsTable, Items::companyId, companyId, [screen](const backend::ChangeEvent &) {
            if (screen && stillShown(QPointer<QWidget>(screen.data())))
                screen->fetchProducts();
        });
    // Changes made while the link was down were never announced.
    m_channel->onReconnect([screen] {
        if (screen && stillShown(QPointer<QWidget>(screen.data())))
            screen->fetchProducts();
    });
    // Both handlers are registered before subscribing, so no event arrives without one.
    m_channel->subscribe();
}

void ProductsListScreen::runSearch(const QString &text)
{
    m_rows.runSearch(text);
    // The full rebuild is needed: the result may be empty, which shows the empty label, and the
    // select-all label compares the selection with the number of rows shown.
    rebuild();
}

void ProductsListScreen::toggleSelection(const QString &id)
{
    m_rows.toggleSelection(id);
    rebuildTitleBar();
}

// Takes the record by value because the coroutine outlives the tap that started it; a reference to
// the caller's temporary would dangle after the first co_await.
QCoro::Task<void> ProductsListScreen::showItemOptions(backend::Record item)
{
    QPointer<QWidget> self(this);
    // Plain locals, not temporaries inside the co_await expression (g++ 12).
    const bool canEdit = StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("edit"));
    const bool canDelete = StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("delete"));
    const inventory::ProductOption option = co_await inventory::showProductOptions(
        item, AppGlobals::currentBusinessCategory, canEdit, canDelete);
    // The screen may have closed while the options were open. A choice other than Edit or Delete
    // falls through and does nothing.
    if (!stillShown(self))
        co_return;
    if (option == inventory::ProductOption::Edit)
        co_await openEditItem(item);
    else if (option == inventory::ProductOption::Delete)
        co_await deleteProduct(item);
}

// Returns true once the item is removed, even if the screen has closed by then. Returns false when
// the user declines, the screen closes before the removal starts, or the removal throws.
QCoro::Task<bool> ProductsListScreen::deleteProduct(backend::Record item)
{
    QPointer<QWidget> self(this);
    const QString name = inventory::textOf(item.value(Items::name));
    const QString question = QStringLiteral("Are you sure you want to delete '") + name + "'?";
    auto asking = askConfirmation(
        QStringLiteral("Delete Product?"), question, QStringLiteral("Delete"), theme::danger);
    const bool confirmed = co_await asking;
    if (!confirmed || !stillShown(self))
        co_return false;

    try {
        // The returned snapshot is what undoDelete later hands to restoreItem.
        items::RemovedItem snapshot = co_await items::removeItem(AppGlobals::session(), item);
        if (!stillShown(self))
            co_return true;
        // Only one deleted row is held. Deleting A and then B within the window leaves only B to
        // undo.
        m_undoRow = std::move(snapshot);
        notify(QStringLiteral("Product deleted."), SnackKind::Success);
        // Starting a running timer restarts it, so time left over from an earlier delete doesn't
        // shorten this one.
        m_undoTimer.start();
        // Shows the undo button at once rather than after the reload, which isn't awaited.
        rebuildTitleBar();
        fetchProducts();
        co_return true;
    } catch (const std::exception &error) {
        // The held row is assigned only after a successful removal, so a failure here leaves an
        // earlier delete's undo and its timer as they were.
        logError(QStringLiteral("Error deleting product: "), errorText(error));
        if (stillShown(self))
            notify(QStringLiteral("Cannot delete: Product is used in existing bills."), SnackKind::Error);
        co_return false;
    }
}

QCoro::Task<void> ProductsListScreen::undoDelete()
{
    // m_undoing stops a second click from restoring the same row again while the first request is
    // still running.
    if (!m_undoRow || m_undoing)
        co_return;
    QPointer<QWidget> self(this);
    m_undoing = true;
    m_loading = true;
    updateListState();
    try {
        co_await items::restoreItem(AppGlobals::session(), *m_undoRow);
        if (!stillShown(self))
            co_return;
        // Dropped only after the restore succeeded. When it fails the row is kept, so undo can be
        // tried again until the timer drops it.
        m_undoRow.reset();
        m_undoTimer.stop();
        m_undoing = false;
        notify(QStringLiteral("Product restored!"), SnackKind::Success);
        // The reload clears the loading flag when it has the rows.
        fetchProducts();
        co_return;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Undo failed: "), errorText(error));
    }
    if (!stillShown(self))
        co_return;
    // No reload follows a failed restore, so the loading flag raised above is lowered here and
    // rebuild brings the list back.
    m_loading = false;
    m_undoing = false;
    rebuild();
}

QCoro::Task<void> ProductsListScreen::openAddItem()
{
    QPointer<QWidget> self(this);
    co_await Navigator::instance().push(new AddItemScreen);
    // Reloads whether or not an item was added, since push reports nothing back here.
    if (stillShown(self))
        fetchProducts();
}

void ProductsListScreen::notify(const QString &text, SnackKind kind)
{
    // Messages should go through here: calling showSnackBar directly would show the text without
    // telling listeners of notified.
    showSnackBar(this, text, kind);
    Q_EMIT notified(text);
}

} // namespace sorvik
