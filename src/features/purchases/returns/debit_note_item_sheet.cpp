/*
 * Lets the user pick or change one row of a debit note and hands the finished line to the callback
 * given at construction. A new row goes from the picker page through chooseItem(), which loads the
 * item's batches, to the figures page; a changed row has the figures page alone. Both end in
 * confirm(), which reads the typed text, calls m_done and closes the sheet. m_editing tells the
 * two modes apart, and m_batches has the same order as the batch drop-down, so one index serves
 * both.
 */
#include "features/purchases/returns/debit_note_item_sheet.h"

#include "core/debug_log.h"
#include "core/documents/line_checks.h"
#include "core/documents/typed_line.h"
#include "core/error_text.h"
#include "core/items/catalogue_reads.h"
#include "core/number_format.h"
#include "features/purchases/common/purchase_editor_parts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/documents/catalogue_results.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/sheet_header.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

QString debitNoteResultDetail(const records::Item &item)
{
    return QStringLiteral("Stock: ") + item.currentStock.toText();
}

} // namespace

DebitNoteItemSheet::DebitNoteItemSheet(QList<records::Item> catalogue, Done done, QWidget *parent)
    : QWidget(parent)
    , m_done(std::move(done))
{
    buildPages(QStringLiteral("Select Return Item"), buildPicker(std::move(catalogue)));
}

QWidget *DebitNoteItemSheet::buildPicker(QList<records::Item> catalogue)
{
    auto *pick = new QWidget;
    auto *pickLayout = new QVBoxLayout(pick);
    pickLayout->setContentsMargins(0, 0, 0, 0);
    auto *search = new QLineEdit;
    search->setObjectName(QStringLiteral("itemSearchField"));
    search->setPlaceholderText(QStringLiteral("Search product..."));
    search->setMinimumHeight(40);
    pickLayout->addWidget(search);
    m_matches
        = new documents::CatalogueResults({ QStringLiteral("itemMatches"), 220, true, debitNoteResultDetail,
                                              QStringLiteral("No products found") },
            std::move(catalogue));
    pickLayout->addWidget(m_matches);
    connect(search, &QLineEdit::textChanged, m_matches, &documents::CatalogueResults::search);
    connect(m_matches, &documents::CatalogueResults::chosen, this,
        [this](const records::Item &item) { chooseItem(item); });
    return pick;
}

DebitNoteItemSheet::DebitNoteItemSheet(DebitNoteLine row, Done done, QWidget *parent)
    : QWidget(parent)
    , m_done(std::move(done))
    , m_editing(std::move(row))
{
    // m_editing is already set by the initialiser list, and has to be: buildFigures() reads it for
    // the button's text and to leave out the way back to the picker. The fields filled below exist
    // only after this call.
    buildPages(QStringLiteral("Edit Return Item"), nullptr);
    m_itemName->setFullText(m_editing->itemName.isEmpty() ? QStringLiteral("Item") : m_editing->itemName);
    m_batch->hide();
    m_quantity->setText(fmt::plainDecimal(m_editing->quantity));
    m_price->setText(fmt::plainDecimal(m_editing->purchasePrice));
    selectRate(m_rate, m_editing->gstRate);
}

void DebitNoteItemSheet::buildPages(const QString &title, QWidget *picker)
{
    setObjectName(QStringLiteral("debitNoteItemSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->addLayout(ui::makeSheetHeader(this, title));
    m_pages = new QStackedWidget;
    layout->addWidget(m_pages);
    // With a picker, page 0 is the picker and page 1 the figures, the indexes that chooseItem()
    // and the back button use. Without one, the figures are page 0 and show at once.
    if (picker)
        m_pages->addWidget(picker);
    auto *figures = new QWidget;
    buildFigures(figures);
    m_pages->addWidget(figures);
}

void DebitNoteItemSheet::buildFigures(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // A long name is cut to the sheet's width (all of it in the tooltip), so
    // the fields and the close button stay in the window.
    m_itemName = new ElidedLabel(QString());
    m_itemName->setObjectName(QStringLiteral("chosenItemName"));
    theme::setRole(m_itemName, "strong");
    layout->addWidget(m_itemName);
    m_batch = new QComboBox;
    m_batch->setObjectName(QStringLiteral("batchDropdown"));
    layout->addWidget(ui::labeled(QStringLiteral("Batch"), m_batch));
    // activated fires for the user's choice only, not for setCurrentIndex(), so chooseBatch() can
    // set the index itself without being called again.
    connect(m_batch, &QComboBox::activated, this, &DebitNoteItemSheet::chooseBatch);
    m_quantity = new QLineEdit(QStringLiteral("1"));
    m_quantity->setObjectName(QStringLiteral("returnQtyField"));
    layout->addWidget(ui::labeled(QStringLiteral("Return Qty"), m_quantity));
    m_price = new QLineEdit;
    m_price->setObjectName(QStringLiteral("purchasePriceField"));
    layout->addWidget(
        ui::labeled(QStringLiteral("Purchase Price"), ui::prefixed(QStringLiteral("₹ "), m_price)));
    m_rate = new QComboBox;
    m_rate->setObjectName(QStringLiteral("itemGstDropdown"));
    addRateChoices(m_rate, documents::lineGstRates());
    layout->addWidget(ui::labeled(QStringLiteral("ITEM GST RATE"), m_rate));
    m_problem = ui::coloured(QString(), ui::kRed);
    m_problem->setObjectName(QStringLiteral("sheetProblem"));
    m_problem->hide();
    layout->addWidget(m_problem);
    auto *confirmButton
        = new QPushButton(m_editing ? QStringLiteral("UPDATE ITEM") : QStringLiteral("ADD TO RETURN"));
    confirmButton->setObjectName(QStringLiteral("confirmReturnItemButton"));
    layout->addWidget(confirmButton);
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    if (!m_editing) {
        auto *backToItems = new QPushButton(QStringLiteral("← Back to items"));
        backToItems->setFlat(true);
        layout->addWidget(backToItems);
        // With m_item empty, confirm() adds nothing until another item is chosen. chooseItem()
        // then fills the batches, price and rate afresh.
        connect(backToItems, &QPushButton::clicked, this, [this] {
            m_item.reset();
            m_batches.clear();
            m_pages->setCurrentIndex(0);
        });
    }
}

QCoro::Task<void> DebitNoteItemSheet::chooseItem(records::Item item)
{
    // The sheet may be closed while the batches load. The guarded pointer outlives it, so the
    // check after the wait can stop before a member is touched. The item is taken by value for the
    // same reason: the coroutine keeps its own copy across the wait.
    QPointer<DebitNoteItemSheet> self(this);
    QList<records::Batch> batches;
    try {
        auto batchesTask = items::fetchItemBatches(item.id, items::BatchChoice::InStock);
        batches = co_await batchesTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching batches: "), errorText(error));
        co_return; // the item stays unchosen
    }
    if (!stillShown(self))
        co_return;
    // Nothing of the sheet changes before this point, so a failed read leaves the picker as it
    // was. The name and rate are read before the item is moved into m_item; an item with no rate
    // counts as 0 percent.
    m_itemName->setFullText(item.name);
    selectRate(m_rate, item.gstRate.value_or(Decimal()));
    m_item = std::move(item);
    m_batches = std::move(batches);
    m_batch->clear();
    for (const records::Batch &batch : std::as_const(m_batches))
        m_batch->addItem(
            batch.batchNo + QStringLiteral(" (Qty: ") + batch.batchStock.toText() + QStringLiteral(")"));
    // Acts on the widget that holds the drop-down, not on the drop-down alone. It is shown again
    // when a later item does have batches.
    m_batch->parentWidget()->setVisible(!m_batches.isEmpty());
    // Preselects the first batch and its price. When the item has no batches, index 0 is out of
    // range and the price becomes 0.
    chooseBatch(0);
    m_pages->setCurrentIndex(1);
}

// Choosing a batch replaces whatever price was typed. An index outside m_batches sets the price to
// 0, and so does a batch with no purchase price of its own.
void DebitNoteItemSheet::chooseBatch(int index)
{
    if (index < 0 || index >= m_batches.size()) {
        m_price->setText(QStringLiteral("0"));
        return;
    }
    m_batch->setCurrentIndex(index);
    m_price->setText(m_batches.at(index).purchasePrice.value_or(Decimal()).toText());
}

bool DebitNoteItemSheet::confirm()
{
    // Both figures are read before a line is built. If either is refused, m_done is not called and
    // the sheet stays open with the problem shown.
    const documents::LineFiguresReading read
        = documents::readDebitNoteLine(m_quantity->text(), m_price->text());
    if (!read.figures) {
        m_problem->setText(read.problem);
        m_problem->show();
        return false;
    }
    DebitNoteLine line;
    if (m_editing) {
        // Starts from the row being changed, so its item, batch id and batch number carry over.
        // The total is worked out anew: a row of 2 at 50 changed to 3 gets the total for 3 at 50,
        // not the one it was loaded with.
        line = *m_editing;
        line.quantity = read.figures->paid;
        line.purchasePrice = read.figures->price;
        line.gstRate = chosenRate(m_rate);
        line.totalPrice = documents::lineTotal(line.quantity, line.purchasePrice);
    } else {
        if (!m_item)
            return false;
        // An empty drop-down has index -1, so batch stays null and the line is made without a
        // batch id. Otherwise the index picks the matching entry of m_batches.
        const int at = m_batch->currentIndex();
        const records::Batch *batch = at >= 0 && at < m_batches.size() ? &m_batches.at(at) : nullptr;
        line = DebitNoteLine::make(m_item->id, m_item->name, batch ? std::optional(batch->id) : std::nullopt,
            batch ? batch->batchNo : QString(), read.figures->paid, read.figures->price, chosenRate(m_rate));
        // Sent back exactly as typed: the batch may go below zero, which the
        // editor says with the figure before it saves.
    }
    // The callback gets a reference to a local line, so a receiver that keeps the line must copy
    // it. It runs before the sheet is closed.
    m_done(line);
    closeEditorScreen(this, true);
    return true;
}

} // namespace sorvik::purchases
