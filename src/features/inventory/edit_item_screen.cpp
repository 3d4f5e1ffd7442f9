/*
 * Shows one item as an editable form above a table of its batches, and writes changes back through
 * coroutines. The constructor builds either the denied page or the form, then starts the first
 * batch read. Adding, editing or deleting a batch ends in fetchBatches, which replaces m_batches
 * and m_item, and showBatches then derives what is visible from these and m_loading. Saving the
 * master details instead closes the screen with true. Since the screen can go away during a wait,
 * the coroutines check that it is still shown before they touch its members again.
 */
#include "features/inventory/edit_item_screen.h"

#include "backend/backend_error.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/text_lengths.h"
#include "core/business_category.h"
#include "core/debug_log.h"
#include "core/items/batch_writes.h"
#include "core/records/item.h"
#include "core/stock_levels.h"
#include "features/inventory/add_batch_screen.h"
#include "features/inventory/batch_edit_sheet.h"
#include "features/inventory/batch_table_model.h"
#include "features/inventory/inventory_screen_parts.h"
#include "features/inventory/item_edit_forms.h"
#include "features/inventory/items_contract.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/editor_header.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/fitted_columns.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace sorvik {

using Items = backend::columns::Items;

namespace {

// Used both when the button is built and in setSaving, so the label is the same before and after a
// save.
const QString kSaveMasterText = QStringLiteral("SAVE MASTER DETAILS");
// The order of these two in the combo box matters: index 0 is exclusive and index 1 inclusive, and
// both loading and saving rely on those numbers.
const QString kTaxExclusiveText = QStringLiteral("Exclusive (Extra)");
const QString kTaxInclusiveText = QStringLiteral("Inclusive (In MRP)");

// A stored number as the input starts with it.
QString masterStartText(const backend::Record &item, const QString &column, const QString &ifMissing)
{
    const QJsonValue value = item.value(column);
    // An empty stored value gives the caller's default, so a missing price can start as "0" while
    // a missing name starts blank.
    return inventory::isEmptyValue(value) ? ifMissing : inventory::textOf(value);
}

} // namespace

// The id is read from m_item because the item parameter has already been moved from. Members are
// initialised in the order of their declaration, so m_item must stay declared before m_itemId.
EditItemScreen::EditItemScreen(backend::Record item, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_itemId(inventory::textOf(m_item.value(Items::id)))
    , m_category(AppGlobals::currentBusinessCategory)
{
    setObjectName(QStringLiteral("EditItemScreen"));
    // Without the edit right no form is built and no batches are read, so the input pointers stay
    // unset; saveMasterItem tests m_name for this reason.
    if (!StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("edit"))) {
        buildDenied();
        return;
    }
    buildForm();
    installFocusRelease(this);
    // Comes after buildForm because the coroutine ends by updating the spinner, table and pill.
    // The task is not awaited; batchesLoaded tells when the read is over.
    fetchBatches();
}

QString EditItemScreen::stockPillText(const backend::Record &item)
{
    // Works on whole units: 7 gives "7 In Stock", while 0 and negative stock both give "OUT OF
    // STOCK".
    const long long whole = stock::wholeStock(item);
    return whole <= 0 ? QStringLiteral("OUT OF STOCK") : QString::number(whole) + QStringLiteral(" In Stock");
}

bool EditItemScreen::stockPillIsLow(const backend::Record &item)
{
    // The limit itself still counts as low.
    return stock::wholeStock(item) <= stock::kLowStockLimit;
}

void EditItemScreen::buildDenied()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new AccessDeniedPage(ui::makeEditorHeader(this, QStringLiteral("Access Denied")),
        QStringLiteral("You don't have permission to edit items.")));
}

// The order of building matters in two places: m_headerName must exist before buildMasterCard,
// which fills and connects it, and m_batchModel must exist before the closing showBatches, which
// asks it for the number of empty batches.
void EditItemScreen::buildForm()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(ui::makeEditorHeader(this, QStringLiteral("Product Details")));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    // Header: the name as typed and the stock the list showed.
    auto *header = new QHBoxLayout;
    // A long name is cut to the room the stock pill leaves (all of it in
    // the tooltip and the name field), so the page never outgrows the window.
    m_headerName = new ElidedLabel(QString(), body);
    m_headerName->setObjectName(QStringLiteral("headerName"));
    theme::setRole(m_headerName, "sectionTitle");
    m_stockPill = new QLabel(stockPillText(m_item), body);
    m_stockPill->setObjectName(QStringLiteral("stockPill"));
    theme::setRole(m_stockPill, "stockPill");
    theme::setState(m_stockPill, "low", stockPillIsLow(m_item));
    // A pill as high as its text, whatever room the page leaves.
    m_stockPill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    header->addWidget(new QLabel(QStringLiteral("\u25A3"), body));
    header->addWidget(m_headerName, 1);
    header->addWidget(m_stockPill, 0, Qt::AlignVCenter);
    form->addLayout(header);

    form->addWidget(buildMasterCard(body));
    m_saveButton = inventory::saveButton(kSaveMasterText, QStringLiteral("saveMasterButton"), body);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveMasterItem(); });
    form->addWidget(m_saveButton);

    auto *batchRow = new QHBoxLayout;
    auto *batchCaption = new QLabel(QStringLiteral("BATCH INVENTORY"), body);
    theme::setRole(batchCaption, "mutedSmall");
    batchRow->addWidget(batchCaption, 1);
    // Adding a batch needs the create right, which is separate from the edit right that opened the
    // screen; without it the button does not exist.
    if (StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("create"))) {
        auto *manualAdd = new QPushButton(QStringLiteral("+ Manual Add"), body);
        manualAdd->setObjectName(QStringLiteral("manualAddButton"));
        manualAdd->setFlat(true);
        connect(manualAdd, &QPushButton::clicked, this, [this] { addBatch(); });
        batchRow->addWidget(manualAdd);
    }
    form->addLayout(batchRow);

    m_batchSpinner = new QProgressBar(body);
    m_batchSpinner->setObjectName(QStringLiteral("batchSpinner"));
    // An equal minimum and maximum of 0 makes the bar a moving busy indicator without a
    // percentage.
    m_batchSpinner->setRange(0, 0);
    m_batchSpinner->setTextVisible(false);
    m_batchSpinner->setMaximumHeight(6);
    form->addWidget(m_batchSpinner);
    m_noBatches = new QLabel(QStringLiteral("No batches found for this item."), body);
    m_noBatches->setObjectName(QStringLiteral("noBatchesLabel"));
    theme::setRole(m_noBatches, "dangerText");
    form->addWidget(m_noBatches);
    m_showEmpty = new QCheckBox(QStringLiteral("Show empty batches"), body);
    m_showEmpty->setObjectName(QStringLiteral("showEmptyBatches"));
    // The model has to change first; showBatches then updates the widgets around it.
    connect(m_showEmpty, &QCheckBox::toggled, this, [this](bool show) {
        m_batchModel->setShowEmpty(show);
        showBatches();
    });
    form->addWidget(m_showEmpty);
    // One table over the batches; a tap on a row opens the batch's sheet.
    m_batchModel = new inventory::BatchTableModel(this);
    m_batchTable = new QTableView(body);
    m_batchTable->setObjectName(QStringLiteral("batchTable"));
    m_batchTable->setModel(m_batchModel);
    m_batchTable->verticalHeader()->hide();
    m_batchTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_batchTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_batchTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_batchTable->setCursor(Qt::PointingHandCursor);
    m_batchTable->setMinimumHeight(200);
    ui::fitColumnsToContents(m_batchTable);
    // The batch is taken from the clicked index and not looked up by row number in m_batches,
    // since the model can leave empty batches out and its rows then no longer match that list.
    connect(m_batchTable, &QTableView::clicked, this, [this](const QModelIndex &index) {
        editBatchSheet(index.data(inventory::BatchTableModel::RecordRole).toJsonObject());
    });
    form->addWidget(m_batchTable, 1);
    // Without the table the room left stays empty below the page.
    form->addStretch(0);
    // Puts the widgets into their first state before any batch has arrived.
    showBatches();
}

// Creates the input fields and fills them from m_item once. Later batch reads replace m_item but
// do not refill the fields, so unsaved typing survives adding or editing a batch.
QWidget *EditItemScreen::buildMasterCard(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("masterCard"));
    theme::setRole(card, "summaryCard");
    auto *layout = new QVBoxLayout(card);
    auto *caption = new QLabel(QStringLiteral("MASTER DETAILS"), card);
    theme::setRole(caption, "mutedSmall");
    layout->addWidget(caption);

    m_name = inventory::inputField(QStringLiteral("nameField"), card);
    // Set before the text because QLineEdit applies the limit to text set from code as well as to
    // typing.
    m_name->setMaxLength(int(backend::schema::kNameLength));
    m_name->setText(masterStartText(m_item, Items::name, QString()));
    // The signal is connected only after the field got its first text, so that text is handed to
    // the header here; later edits arrive through textChanged.
    m_headerName->setFullText(m_name->text());
    connect(m_name, &QLineEdit::textChanged, m_headerName, &ElidedLabel::setFullText);
    layout->addWidget(inventory::captioned(QStringLiteral("PRODUCT NAME"), m_name, card));

    m_salePrice = inventory::inputField(QStringLiteral("salePriceField"), card, true);
    m_salePrice->setText(masterStartText(m_item, Items::salePrice, QStringLiteral("0")));
    auto *priceBox = new QWidget(card);
    auto *priceRow = new QHBoxLayout(priceBox);
    priceRow->setContentsMargins(0, 0, 0, 0);
    priceRow->addWidget(new QLabel(QStringLiteral("\u20B9"), priceBox));
    priceRow->addWidget(m_salePrice, 1);
    m_hsn = inventory::inputField(QStringLiteral("hsnField"), card);
    m_hsn->setText(records::itemHsn(m_item).value_or(QString()));
    auto *first = new QHBoxLayout;
    first->addWidget(inventory::captioned(QStringLiteral("DEFAULT SALE PRICE"), priceBox, card), 1);
    first->addWidget(inventory::captioned(QStringLiteral("HSN / SAC CODE"), m_hsn, card), 1);
    layout->addLayout(first);

    m_gst = inventory::inputField(QStringLiteral("gstField"), card, true);
    m_gst->setText(masterStartText(m_item, Items::gstRate, QStringLiteral("0")));
    m_taxType = new QComboBox(card);
    m_taxType->setObjectName(QStringLiteral("taxTypeBox"));
    m_taxType->addItems({ kTaxExclusiveText, kTaxInclusiveText });
    // Must match the order of the two entries added above.
    m_taxType->setCurrentIndex(records::flagField(m_item, Items::taxIncluded) ? 1 : 0);
    auto *second = new QHBoxLayout;
    second->addWidget(inventory::captioned(QStringLiteral("GST RATE (%)"), m_gst, card), 1);
    second->addWidget(inventory::captioned(QStringLiteral("TAX TYPE"), m_taxType, card), 1);
    layout->addLayout(second);

    // Categories without this trait get neither field, and m_weight and m_unit stay unset;
    // saveMasterItem then passes empty strings for them.
    if (categoryTraits(m_category).weightAndUnit) {
        m_weight = inventory::inputField(QStringLiteral("weightField"), card, true);
        m_weight->setText(masterStartText(m_item, Items::weight, QString()));
        m_unit = new QComboBox(card);
        m_unit->setObjectName(QStringLiteral("unitBox"));
        m_unit->addItems(weightUnits());
        // An item without a stored unit starts with "kg".
        const QString unit = masterStartText(m_item, Items::unit, QStringLiteral("kg"));
        // A unit this list does not offer stays the item's own: a save writes it back.
        if (m_unit->findText(unit) < 0)
            m_unit->addItem(unit);
        // The lookup runs again because the unit may just have been appended; it always finds an
        // entry by now. The match is case-sensitive, so a stored "KG" would not select "kg" but
        // get its own entry.
        m_unit->setCurrentIndex(m_unit->findText(unit));
        auto *third = new QHBoxLayout;
        third->addWidget(inventory::captioned(QStringLiteral("WEIGHT / QUANTITY"), m_weight, card), 1);
        third->addWidget(inventory::captioned(QStringLiteral("UNIT"), m_unit, card), 1);
        layout->addLayout(third);
    }
    return card;
}

// Derives the batch area from m_loading and m_batches. While loading only the spinner shows;
// afterwards it is either the note or the table. With five batches of which two are empty, the
// table shows and the box reads "Show empty batches (2)". The table depends on m_batches and not
// on the model's visible rows, so it stays even when each batch is empty.
void EditItemScreen::showBatches()
{
    m_batchSpinner->setVisible(m_loading);
    m_noBatches->setVisible(!m_loading && m_batches.isEmpty());
    m_batchTable->setVisible(!m_loading && !m_batches.isEmpty());
    const int empty = m_batchModel->emptyCount();
    m_showEmpty->setVisible(!m_loading && empty > 0);
    m_showEmpty->setText(QStringLiteral("Show empty batches (%1)").arg(empty));
    m_stockPill->setText(stockPillText(m_item));
    theme::setState(m_stockPill, "low", stockPillIsLow(m_item));
}

// Reads the batches and then the item, whose stock may have changed with them. A BackendError is
// logged and not passed on, so callers continue after it, and batchesLoaded is emitted after
// success and failure alike as long as the screen is shown.
QCoro::Task<void> EditItemScreen::fetchBatches()
{
    // Taken before the first wait: once the screen is destroyed, this pointer becomes null,
    // whereas using this would be invalid.
    QPointer<QWidget> self(this);
    auto reading = items::fetchItemBatches(m_itemId);
    try {
        backend::Records rows = co_await reading;
        if (!stillShown(self))
            co_return;
        // Stored before the item is read, so if that second read fails the table already has the
        // new batches and only the pill keeps the older stock.
        m_batches = std::move(rows);
        m_batchModel->setBatches(m_batches);
        // The badge follows what the batch writes left in the item.
        auto itemReading = items::fetchItem(m_itemId);
        const backend::Record stored = co_await itemReading;
        if (!stillShown(self))
            co_return;
        m_item = stored;
    } catch (const backend::BackendError &error) {
        logError(QStringLiteral("Error fetching batches: "), error.toString());
    }
    // Needed again after the catch, because a read can also fail after the screen has gone.
    if (!stillShown(self))
        co_return;
    // Nothing in this method sets the flag back to true, so a later read leaves the old table
    // visible until the new rows arrive.
    m_loading = false;
    showBatches();
    Q_EMIT batchesLoaded();
}

// Checks the input, saves it and closes the screen. Input that cannot be read ends with a message
// before the button turns busy, so the user can correct it and press again.
QCoro::Task<void> EditItemScreen::saveMasterItem()
{
    // Stops a second save while one is running, and any save on the denied page, where no fields
    // exist.
    if (m_saving || !m_name)
        co_return;
    inventory::MasterInput input;
    input.name = m_name->text();
    input.salePrice = m_salePrice->text();
    input.hsnCode = m_hsn->text();
    // Passes on which column the item's code belongs to, as worked out from the record itself.
    input.hsnColumn = records::itemHsnColumn(m_item);
    input.gstRate = m_gst->text();
    input.taxIncluded = m_taxType->currentIndex() == 1;
    input.weight = m_weight ? m_weight->text() : QString();
    input.unit = m_unit ? m_unit->currentText() : QString();
    const inventory::FormRow read = inventory::readMasterDetails(input, m_category);
    if (!read.ok()) {
        // The empty name keeps its plain note; a refused number is a warning.
        notify(read.error, input.name.trimmed().isEmpty() ? SnackKind::Info : SnackKind::Warning);
        co_return;
    }
    // Must precede the save, so that a click during the wait meets the guard at the top.
    setSaving(true);
    // Resetting the button and showing a failure are handed over as callbacks. A false result ends
    // the method at once, without the success message, without closing and without touching a
    // member.
    auto saving = savedIfShown(
        this, items::saveItemMaster(AppGlobals::session(), m_itemId, *read.row), [this] { setSaving(false); },
        StepFailure { .logContext = QStringLiteral("Error saving item: "),
            .describe = messageOf,
            .show = [this](const QString &text) { notify(text, SnackKind::Error); } });
    if (!co_await saving)
        co_return;
    // Comes before the pop because the message is shown through this screen.
    notify(QStringLiteral("Product Updated Successfully!"), SnackKind::Success);
    Navigator::instance().pop(this, true);
}

QCoro::Task<void> EditItemScreen::editBatchSheet(backend::Record batch)
{
    QPointer<QWidget> self(this);
    // The namespace is required: inside the class the bare name means this method.
    auto sheet = inventory::editBatchSheet(m_itemId, std::move(batch), m_category);
    const std::optional<inventory::BatchEditSheet::Outcome> outcome = co_await sheet;
    // No outcome means that the sheet reported neither a save nor a deletion, so there is nothing
    // to read again.
    if (!outcome || !stillShown(self))
        co_return;
    // The table is brought up to date before the message appears. This is another wait, hence the
    // second check below.
    co_await fetchBatches();
    if (!stillShown(self))
        co_return;
    if (*outcome == inventory::BatchEditSheet::Saved)
        notify(QStringLiteral("Batch Updated!"), SnackKind::Success);
    else
        notify(QStringLiteral("Batch deleted!"), SnackKind::Error);
}

QCoro::Task<void> EditItemScreen::addBatch()
{
    QPointer<QWidget> self(this);
    // The name comes from the stored item, so unsaved typing in the name field does not reach the
    // batch screen.
    const QString name = inventory::textOf(m_item.value(Items::name));
    auto pushing = Navigator::instance().push(new AddBatchScreen(m_itemId, name));
    const QVariant result = co_await pushing;
    // Only a true result leads to a new read; closing the batch screen with any other result
    // leaves the table as it is.
    if (stillShown(self) && result.typeId() == QMetaType::Bool && result.toBool())
        co_await fetchBatches();
}

// Changes the flag and the button together, so what the button shows agrees with the guard in
// saveMasterItem.
void EditItemScreen::setSaving(bool saving)
{
    m_saving = saving;
    inventory::showBusy(m_saveButton, kSaveMasterText, saving);
}

void EditItemScreen::notify(const QString &text, SnackKind kind)
{
    showSnackBar(this, text, kind);
    // Repeats the text just shown, so listeners can follow the messages without looking at the
    // snack bar.
    Q_EMIT notified(text);
}

} // namespace sorvik
