/*
 * Runs the "Add Product" sheet: typing fills an option list, choosing an option loads that
 * product's batches, and the add button emits a finished line and then asks to be closed. What has
 * been chosen lives in m_selection, and showBatchArea redraws the batch widgets from it, so a
 * change to the product or its batches is followed by that call. Reading batches and creating a
 * product are coroutines during which the sheet may be destroyed or another product chosen, so
 * they check for this after waiting. The rules themselves are in the logic functions; this code
 * holds state and widgets.
 */
#include "features/sales/invoice/item_selector_sheet.h"

#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/items/catalogue_reads.h"
#include "features/sales/invoice/item_selector_logic.h"
#include "features/sales/invoice/new_product_opener.h"
#include "features/sales/invoice/product_option_delegate.h"
#include "features/sales/invoice/product_options_model.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::sales {

ItemSelectorSheet::ItemSelectorSheet(
    const QList<records::Item> &items, const QString &businessCategory, QWidget *parent)
    : QWidget(parent)
    , m_items(items)
    , m_category(businessCategory)
{
    setObjectName(QStringLiteral("itemSelectorSheet"));
    m_selection.businessCategory = businessCategory;
    auto *layout = new QVBoxLayout(this);

    auto *head = new QHBoxLayout;
    auto *heading = new QLabel(QStringLiteral("Add Product"), this);
    theme::setRole(heading, "sectionTitle");
    head->addWidget(heading, 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &ItemSelectorSheet::closeRequested);
    head->addWidget(close);
    layout->addLayout(head);

    m_search = new QLineEdit(this);
    // openNewProductForm finds the field by this object name to prefill the new product's name, so
    // the two must stay the same.
    m_search->setObjectName(QStringLiteral("productSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Search inventory..."));
    // textEdited fires for the user's typing but not for setText, so writing a chosen name into
    // the field neither drops the choice nor reopens the list. The two slots run in the order they
    // are connected: the outdated choice goes first, then the list is searched again.
    connect(m_search, &QLineEdit::textEdited, this, &ItemSelectorSheet::dropChoiceNotShown);
    connect(m_search, &QLineEdit::textEdited, this, &ItemSelectorSheet::refreshOptions);
    layout->addWidget(m_search);

    m_options = new ProductOptionsModel(this);
    m_options->setItems(m_items);
    m_optionList = new QListView(this);
    m_optionList->setObjectName(QStringLiteral("productOptions"));
    m_optionList->setMaximumHeight(220);
    // The view may then measure one row and use it for the rest, so the delegate must give rows
    // the same height.
    m_optionList->setUniformItemSizes(true);
    m_optionList->setMouseTracking(true);
    m_optionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_optionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_optionList->setItemDelegate(new ProductOptionDelegate(m_optionList));
    m_optionList->setModel(m_options);
    m_optionList->hide();
    connect(m_optionList, &QListView::clicked, this,
        [this](const QModelIndex &index) { chooseOption(index.row()); });
    layout->addWidget(m_optionList);

    m_totalStock = ui::coloured(QString(), ui::kDark, true, this);
    m_totalStock->setObjectName(QStringLiteral("meatShopTotalStock"));
    layout->addWidget(m_totalStock);

    m_batchCombo = new QComboBox(this);
    m_batchCombo->setObjectName(QStringLiteral("batchChoice"));
    m_batchCombo->setPlaceholderText(QStringLiteral("Choose a batch..."));
    // activated comes from a user's pick, not from setCurrentIndex, so rebuilding the combo in
    // showBatchArea does not choose a batch.
    connect(m_batchCombo, &QComboBox::activated, this, &ItemSelectorSheet::chooseBatch);
    m_batchBox = ui::labeled(QStringLiteral("SELECT BATCH"), m_batchCombo, this);
    layout->addWidget(m_batchBox);
    m_noBatches
        = ui::coloured(QStringLiteral("No batches available for this product."), ui::kRed, false, this);
    m_noBatches->setObjectName(QStringLiteral("noBatchesText"));
    layout->addWidget(m_noBatches);
    m_ownStock = ui::coloured(QString(), ui::kDark, true, this);
    m_ownStock->setObjectName(QStringLiteral("itemOwnStock"));
    layout->addWidget(m_ownStock);

    auto *grid = new QGridLayout;
    // The fields start from the selection's defaults, 1 paid and 0 free; later edits stay in the
    // widgets until addToInvoice reads them back.
    m_figures = documents::LineFigureFields::make(m_selection.typed,
        { QStringLiteral("paidQtyField"), QStringLiteral("freeQtyField"), QStringLiteral("unitPriceField"),
            QStringLiteral("lineGstChoice"), QString() },
        this);
    m_figures.addToGrid(grid, 0, QStringLiteral("Unit Price"), this);
    layout->addLayout(grid);
    layout->addWidget(ui::labeled(QStringLiteral("HSN / SAC"), m_figures.hsn, this));

    m_add = new QPushButton(QStringLiteral("ADD TO INVOICE"), this);
    m_add->setObjectName(QStringLiteral("addToInvoiceButton"));
    theme::setRole(m_add, "saleSheetAction");
    connect(m_add, &QPushButton::clicked, this, &ItemSelectorSheet::addToInvoice);
    layout->addWidget(m_add);

    // Needs the widgets created above; it hides the batch parts while no product is chosen.
    showBatchArea();
}

const QList<ProductOption> &ItemSelectorSheet::options() const
{
    return m_options->options();
}

QAbstractItemModel *ItemSelectorSheet::optionsModel() const
{
    return m_options;
}

// The comparison is exact, capitals and spaces included: with "Rice" chosen, typing on to "Rice 5"
// drops it together with its batches, so a line cannot be added for a product the field no longer
// names.
void ItemSelectorSheet::dropChoiceNotShown(const QString &typed)
{
    if (!m_selection.product || m_selection.product->name == typed)
        return;
    m_selection.product.reset();
    m_selection.batches.clear();
    m_selection.batchesRead = false;
    m_selection.selectedBatch.reset();
    showBatchArea();
}

void ItemSelectorSheet::refreshOptions()
{
    m_options->search(m_search->text());
    m_optionList->scrollToTop();
    m_optionList->setVisible(m_options->rowCount() > 0);
}

QCoro::Task<void> ItemSelectorSheet::chooseOption(int index)
{
    if (index < 0 || index >= options().size())
        co_return;
    // A copy, because the model's own list may be replaced by another search while the coroutine
    // waits.
    const ProductOption option = options().at(index);
    m_search->setText(option.name);
    m_optionList->hide();
    if (option.isNew) {
        co_await createProduct(option.name);
        co_return;
    }
    co_await selectProduct(*option.item);
}

// The item is taken by value since the coroutine can outlive the caller's object. The product is
// stored before loadBatches starts, which compares its id with the one it was asked to read.
QCoro::Task<void> ItemSelectorSheet::selectProduct(records::Item item)
{
    m_selection.product = item;
    // The batches of the product chosen before must never pair with this one.
    m_selection.batches.clear();
    m_selection.batchesRead = false;
    m_selection.selectedBatch.reset();
    m_figures.hsn->setText(item.hsnCode.value_or(QString()));
    co_await loadBatches(item.id);
}

// Reads the batches of one product and sets the batch and price to match. With the newest-batch
// rule the first row is chosen at once; with no rows the item's own price is used; otherwise the
// price stays blank until the user picks a batch.
QCoro::Task<void> ItemSelectorSheet::loadBatches(QString itemId)
{
    QPointer<ItemSelectorSheet> self(this);
    m_batchesLoading = true;
    // Shown before the wait, so the add button is off while the read is running.
    showBatchArea();
    try {
        auto readTask = items::fetchItemBatches(itemId, items::BatchChoice::All);
        const QList<records::Batch> rows = co_await readTask;
        // The sheet may have been destroyed during the wait, so no member may be touched before
        // this check.
        if (!self)
            co_return;
        // The product may also have been dropped by typing, which leaves an empty id here. Rows
        // for a product that is no longer chosen are thrown away, and the loading flag is left
        // alone because a newer read may still be running.
        const QString selectedId = m_selection.product ? m_selection.product->id : QString();
        if (selectedId != itemId)
            co_return; // another product was chosen meanwhile
        m_selection.batches = rows;
        m_selection.batchesRead = true;
        if (takesNewestBatch(m_category) && !rows.isEmpty()) {
            m_selection.selectedBatch = rows.first();
            m_figures.price->setText(batchPriceText(rows.first()));
        } else if (rows.isEmpty()) {
            m_selection.selectedBatch.reset();
            m_figures.price->setText(itemPriceText(*m_selection.product));
        } else {
            m_selection.selectedBatch.reset();
            // Clears a price left from an earlier product, which would otherwise look like this
            // one's.
            m_figures.price->clear();
        }
    } catch (const std::exception &e) {
        // batchesRead stays false after a failure, so the empty list is not taken to mean a
        // product without batches.
        logError(QStringLiteral("Error fetching batches: "), errorText(e));
    }
    // Checked again because a failed read jumps past the check inside the try block.
    if (!self)
        co_return;
    m_batchesLoading = false;
    showBatchArea();
}

// Shows one of several states outside the newest-batch rule: the combo while loading or when there
// are batches, the item's own stock after a read that found none, and the red text when the read
// failed. Under that rule the combo and red text stay hidden, and the total appears once there are
// batches.
void ItemSelectorSheet::showBatchArea()
{
    const bool chosen = m_selection.product.has_value();
    const bool meat = takesNewestBatch(m_category);
    const QList<records::Batch> &batches = m_selection.batches;

    m_totalStock->setVisible(meat && chosen && !batches.isEmpty());
    m_totalStock->setText(meatShopTotalStock(batches));

    m_batchBox->setVisible(!meat && chosen && (!batches.isEmpty() || m_batchesLoading));
    // Without batches a product sells from its own stock; only when they
    // could not be read is it refused.
    const bool batchless = chosen && m_selection.batchesRead && batches.isEmpty();
    m_noBatches->setVisible(
        !meat && chosen && batches.isEmpty() && !m_batchesLoading && !m_selection.batchesRead);
    m_ownStock->setVisible(batchless);
    if (batchless)
        m_ownStock->setText(itemOwnStock(*m_selection.product));
    m_batchCombo->clear();
    int shownBatch = -1;
    for (const records::Batch &batch : batches) {
        // The count before the row is added is the index that row will get. Rows follow the order
        // of the batches, which chooseBatch relies on to turn an index back into a batch.
        if (m_selection.selectedBatch && m_selection.selectedBatch->id == batch.id)
            shownBatch = m_batchCombo->count();
        m_batchCombo->addItem(batchLabel(batch, m_category));
    }
    // An index of -1 leaves no row current, so the placeholder asks for a choice.
    m_batchCombo->setCurrentIndex(shownBatch);
    // Until the batches arrive, a line could only pair with stale ones.
    m_add->setEnabled(!m_batchesLoading);
}

void ItemSelectorSheet::chooseBatch(int index)
{
    if (index < 0 || index >= m_selection.batches.size())
        return;
    m_selection.selectedBatch = m_selection.batches.at(index);
    m_figures.price->setText(batchPriceText(*m_selection.selectedBatch));
    // Keeps the combo in step when this is called directly rather than by a pick in it.
    m_batchCombo->setCurrentIndex(index);
}

// Opens the product form, reads the catalogue again and selects the item whose name matches the
// typed one, ignoring capitals and outer spaces. If the name was changed in the form, nothing
// matches and no product is chosen.
QCoro::Task<void> ItemSelectorSheet::createProduct(QString typedName)
{
    QPointer<ItemSelectorSheet> self(this);
    setFocus();
    const bool created = co_await openNewProductForm(this);
    if (!self || !created)
        co_return;
    try {
        const std::optional<QString> company = AppGlobals::currentCompanyId;
        if (!company)
            throw backend::BackendError(QStringLiteral("No company selected"));
        auto readTask = items::fetchCatalogue(*company);
        const QList<records::Item> items = co_await readTask;
        if (!self)
            co_return;
        // The sheet's copy and the model's list are replaced together, so the search below and
        // later typing see the same items.
        m_items = items;
        m_options->setItems(items);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error refreshing items: "), errorText(e));
    }
    if (!self)
        co_return;
    const QString wanted = typedName.trimmed().toLower();
    for (const records::Item &item : std::as_const(m_items)) {
        if (item.name.trimmed().toLower() == wanted) {
            m_search->setText(item.name);
            showSnackBar(this, QStringLiteral("Item \"") + item.name + QStringLiteral("\" added & selected!"),
                SnackKind::Success);
            // selectProduct gets its own copy of the item, and the loop ends straight after, so it
            // does not go on over a list that may have changed during the wait.
            co_await selectProduct(item);
            co_return;
        }
    }
}

void ItemSelectorSheet::addToInvoice()
{
    m_selection.typed = m_figures.typed();
    const ItemSelectionResult result = buildSelectedLine(m_selection);
    if (!result.line) {
        showSnackBar(this, result.problem, SnackKind::Warning);
        return;
    }
    // The line goes out before the close request, so the receiver has it before the sheet is taken
    // down.
    Q_EMIT lineAdded(*result.line);
    Q_EMIT closeRequested();
}

} // namespace sorvik::sales
