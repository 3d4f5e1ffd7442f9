/*
 * Builds the Add Product form, gathers its inputs into an inventory::AddItemForm and saves that as
 * a new item with its batches. The constructor builds either the form or an access-denied page, so
 * a null m_name tells the public methods that there is no form to act on. The business category
 * decides which optional inputs exist, and their pointers stay null when they are left out. Size
 * variations live in m_variations, with the cards on screen rebuilt from that list. A save
 * validates first, then waits for saveNewItem(), emits saved() and closes the screen, while
 * m_saving turns away a second save. The screen may close during a co_await, so the coroutines
 * check stillShown() before they touch a member again.
 */
#include "features/inventory/add_item_screen.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/schema/text_lengths.h"
#include "backend/signed_in_user.h"
#include "core/business_category.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "features/inventory/add_item_save.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/editor_header.h"
#include "shared/desktop/expiry_month_picker.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/select_on_focus.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_as_written.h"
#include "shared/desktop/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

namespace {

// The parent owns the label, so callers only have to place it in a layout.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    theme::setRole(label, "addItemScreenLabel");
    return label;
}

// Each widget gets a stretch of 1, so they share the width evenly: the three price fields take
// about a third of the row each. The returned layout has no parent yet, and the caller must add it
// to another layout, which then owns it.
QHBoxLayout *sideBySide(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : widgets)
        row->addWidget(widget, 1);
    return row;
}

} // namespace

// The category is copied once here. The inputs that get built and the later validation and save
// all use this copy, so they agree even if the global category changes while the screen is open.
AddItemScreen::AddItemScreen(QWidget *parent)
    : QWidget(parent)
    , m_category(AppGlobals::currentBusinessCategory)
{
    setObjectName(QStringLiteral("AddItemScreen"));
    // The permission is read once, at construction. Without it no input is ever created, and
    // form() returns a default AddItemForm.
    if (!StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("create")))
        buildAccessDenied();
    else
        buildForm();
    installFocusRelease(this);
}

// Does nothing on the access-denied page, where m_name is null. The name is trimmed before it is
// set, so "  Blue Pen " becomes "Blue Pen", and a name of spaces alone leaves the field as it was.
void AddItemScreen::prefillName(const QString &name)
{
    if (m_name && !name.trimmed().isEmpty())
        m_name->setText(name.trimmed());
}

// Leaves every input pointer null, which is the state that prefillName(), form(), setSaving() and
// saveProductAndBatch() test for.
void AddItemScreen::buildAccessDenied()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new AccessDeniedPage(ui::makeEditorHeader(this, QStringLiteral("Access Denied")),
        QStringLiteral("You don't have permission to add items.")));
}

// Returns the box to place in a layout and hands back the new line edit through field, so the
// member it refers to is usable only after this call. isNumber adds a keyboard hint and
// select-on-focus but no validator: the field still accepts any text, and validateAddItemForm()
// judges it at save time.
QWidget *AddItemScreen::buildCleanTextField(QLineEdit *&field, const QString &hint, const QString &label,
    bool isNumber, const QString &suffixText, const QString &name)
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the title above the field is upper-cased, so "Category" is shown as "CATEGORY"; the
    // hint keeps its case.
    auto *title = new QLabel(label.toUpper(), box);
    theme::setRole(title, "mutedSmall");
    field = new QLineEdit(box);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    if (isNumber) {
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        ui::selectAllOnFocus(field);
    }
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    if (!suffixText.isEmpty())
        row->addWidget(new QLabel(suffixText, box));
    layout->addWidget(title);
    layout->addLayout(row);
    return box;
}

// Creates the inputs from top to bottom. The order matters where a step uses earlier widgets:
// length limits and signal connections need their fields to exist, and setTaxIncluded() styles
// both tax buttons.
void AddItemScreen::buildForm()
{
    const CategoryTraits traits = categoryTraits(m_category);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // App bar.
    m_saveAction = new QPushButton(QStringLiteral("\u2713 Save"), this);
    m_saveAction->setObjectName(QStringLiteral("saveAction"));
    m_saveAction->setFlat(true);
    // The returned task is dropped on purpose in this lambda: a QCoro coroutine keeps running
    // without its Task object. It reports its own failures, so nothing is lost by not awaiting it.
    connect(m_saveAction, &QPushButton::clicked, this, [this] { saveProductAndBatch(); });
    m_saveSpinner = new QProgressBar(this);
    m_saveSpinner->setObjectName(QStringLiteral("saveSpinner"));
    // A range of 0 to 0 turns the bar into a busy indicator, as the save reports no progress. It
    // stays hidden until setSaving(true) swaps it with the Save action.
    m_saveSpinner->setRange(0, 0);
    m_saveSpinner->setTextVisible(false);
    m_saveSpinner->setFixedSize(40, 8);
    m_saveSpinner->hide();
    root->addWidget(ui::makeEditorHeader(
        this, QStringLiteral("Add Product"), QString(), { m_saveSpinner, m_saveAction }));

    auto *scroll = new QScrollArea(this);
    // The body follows the width of the scroll area, so the fields stretch with the window and
    // only the height scrolls when it does not fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    form->addWidget(caption(QStringLiteral("BASIC DETAILS"), body));
    form->addWidget(buildCleanTextField(m_name, QStringLiteral("e.g. Premium T-Shirt"),
        QStringLiteral("Product Name *"), false, {}, QStringLiteral("nameInput")));
    form->addLayout(sideBySide({ buildCleanTextField(m_itemCategory, QStringLiteral("e.g. Clothing"),
                                     QStringLiteral("Category"), false, {}, QStringLiteral("categoryInput")),
        buildCleanTextField(m_hsn, QStringLiteral("Optional"), QStringLiteral("HSN/SAC Code"), false, {},
            QStringLiteral("hsnInput")) }));
    // These two fields stop accepting text at the limit. The HSN code, SKU and batch number have
    // no limit here, and saveNewItem() refuses them if they are longer than their columns.
    m_name->setMaxLength(int(backend::schema::kNameLength));
    m_itemCategory->setMaxLength(int(backend::schema::kNameLength));
    // Without size variations m_sku stays null, and form() then leaves masterSku at its default.
    if (traits.sizeVariations)
        form->addWidget(buildCleanTextField(m_sku, QStringLiteral("e.g. TSHIRT-RED"),
            QStringLiteral("Master SKU (Optional)"), false, {}, QStringLiteral("skuInput")));
    // m_weight and m_unit are created together or not at all. The combo box selects its first
    // entry as soon as it is filled, so a unit is sent even if the user never opens the list.
    if (traits.weightAndUnit) {
        QWidget *weight = buildCleanTextField(m_weight, QStringLiteral("e.g. 1.5"), QStringLiteral("Weight"),
            true, {}, QStringLiteral("weightInput"));
        auto *unitBox = new QWidget(body);
        auto *unitLayout = new QVBoxLayout(unitBox);
        unitLayout->setContentsMargins(0, 0, 0, 0);
        auto *unitLabel = new QLabel(QStringLiteral("UNIT"), unitBox);
        theme::setRole(unitLabel, "mutedSmall");
        m_unit = new QComboBox(unitBox);
        m_unit->setObjectName(QStringLiteral("unitCombo"));
        m_unit->addItems(weightUnits());
        unitLayout->addWidget(unitLabel);
        unitLayout->addWidget(m_unit);
        form->addLayout(sideBySide({ weight, unitBox }));
    }

    form->addWidget(caption(QStringLiteral("PRICING & TAX"), body));
    form->addLayout(
        sideBySide({ buildCleanTextField(m_cost, QStringLiteral("0.00"), QStringLiteral("Cost Price (₹)"),
                         true, {}, QStringLiteral("costPriceInput")),
            buildCleanTextField(m_mrp, QStringLiteral("0.00"), QStringLiteral("MRP (₹)"), true, {},
                QStringLiteral("mrpInput")),
            buildCleanTextField(m_discount, QStringLiteral("0.00"), QStringLiteral("Discount %"), true,
                QStringLiteral("%"), QStringLiteral("discountInput")) }));
    form->addWidget(buildCleanTextField(m_salePrice, QStringLiteral("0.00"),
        QStringLiteral("Default Selling Price (₹) *"), true, {}, QStringLiteral("salePriceInput")));
    // A change to the MRP or the discount recalculates the selling price and replaces what was
    // typed there. The selling price is not connected back, so the user can still overwrite it
    // afterwards and no signal loop arises.
    connect(m_mrp, &QLineEdit::textChanged, this, &AddItemScreen::updateSalePrice);
    connect(m_discount, &QLineEdit::textChanged, this, &AddItemScreen::updateSalePrice);

    auto *gstBox = new QWidget(body);
    auto *gstLayout = new QVBoxLayout(gstBox);
    gstLayout->setContentsMargins(0, 0, 0, 0);
    auto *gstLabel = new QLabel(QStringLiteral("GST SLAB (%)"), gstBox);
    theme::setRole(gstLabel, "mutedSmall");
    m_gst = new QComboBox(gstBox);
    m_gst->setObjectName(QStringLiteral("gstCombo"));
    // The text is for display and the item data holds the number: a slab of 5 would read "5.0%"
    // and carry 5.0. form() takes the data, so the wording can change without affecting what is
    // saved.
    for (double slab : gstSlabs())
        m_gst->addItem(QString::number(slab, 'f', 1) + QLatin1Char('%'), slab);
    // The default must be one of gstSlabs(), matched exactly as a double. Otherwise indexOf()
    // gives -1, nothing is selected, and form() would read a rate of 0.
    m_gst->setCurrentIndex(gstSlabs().indexOf(kDefaultGstSlab));
    gstLayout->addWidget(gstLabel);
    gstLayout->addWidget(m_gst);

    auto *taxBox = new QWidget(body);
    auto *taxLayout = new QVBoxLayout(taxBox);
    taxLayout->setContentsMargins(0, 0, 0, 0);
    auto *taxLabel = new QLabel(QStringLiteral("TAX TYPE"), taxBox);
    theme::setRole(taxLabel, "mutedSmall");
    m_taxExtra = new QPushButton(QStringLiteral("Extra"), taxBox);
    m_taxExtra->setObjectName(QStringLiteral("taxExtraButton"));
    m_taxInclusive = new QPushButton(QStringLiteral("Inclusive"), taxBox);
    m_taxInclusive->setObjectName(QStringLiteral("taxInclusiveButton"));
    // The two buttons are not checkable and hold no state of their own. The choice is kept in
    // m_taxIncluded, and setTaxIncluded() draws it.
    connect(m_taxExtra, &QPushButton::clicked, this, [this] { setTaxIncluded(false); });
    connect(m_taxInclusive, &QPushButton::clicked, this, [this] { setTaxIncluded(true); });
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addWidget(m_taxExtra);
    segments->addWidget(m_taxInclusive);
    taxLayout->addWidget(taxLabel);
    taxLayout->addLayout(segments);
    form->addLayout(sideBySide({ gstBox, taxBox }));
    // Needs both buttons, so it comes after they are made. It gives them their first styling, with
    // "Extra" chosen.
    setTaxIncluded(false);

    // Stock tracking box.
    auto *trackBox = new QFrame(body);
    trackBox->setObjectName(QStringLiteral("trackingBox"));
    theme::setRole(trackBox, "trackingBox");
    auto *trackLayout = new QVBoxLayout(trackBox);
    m_track = new QCheckBox(QStringLiteral("Track Inventory Batches"), trackBox);
    m_track->setObjectName(QStringLiteral("trackSwitch"));
    // Checked before the signal is connected, so updateTracking() does not run while the sections
    // below are still null. A new section is visible by default, which already matches a checked
    // box.
    m_track->setChecked(true);
    auto *trackLine = new QLabel(QStringLiteral("Manage stock levels and expiries"), trackBox);
    theme::setRole(trackLine, "mutedSmall");
    connect(m_track, &QCheckBox::toggled, this, [this] {
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
        updateTracking();
    });
    trackLayout->addWidget(m_track);
    trackLayout->addWidget(trackLine);

    // Exactly one of the two sections is built. The other pointer stays null, and updateTracking()
    // and form() test for that.
    if (traits.sizeVariations) {
        m_variationSection = buildClothingVariationsSection();
        trackLayout->addWidget(m_variationSection);
    } else {
        m_stockSection = new QWidget(trackBox);
        auto *stockLayout = new QVBoxLayout(m_stockSection);
        stockLayout->setContentsMargins(0, 0, 0, 0);
        stockLayout->addLayout(
            sideBySide({ buildCleanTextField(m_openingStock, QStringLiteral("0"),
                             QStringLiteral("Opening Stock"), true, {}, QStringLiteral("openingStockInput")),
                buildCleanTextField(m_lowStockAlert, QStringLiteral("10"), QStringLiteral("Low Stock Alert"),
                    true, {}, QStringLiteral("lowStockAlertInput")) }));
        // These are real values and not placeholders: a form left untouched submits "0" as opening
        // stock and "10" as the low stock alert.
        m_openingStock->setText(QStringLiteral("0"));
        m_lowStockAlert->setText(QStringLiteral("10"));
        stockLayout->addWidget(buildCleanTextField(m_batchNumber, QStringLiteral("e.g. BATCH-A01"),
            QStringLiteral("Initial Batch Number *"), false, {}, QStringLiteral("batchNumberInput")));
        auto *expiryLabel = new QLabel(QStringLiteral("EXPIRY DATE (OPTIONAL)"), m_stockSection);
        theme::setRole(expiryLabel, "mutedSmall");
        m_expiryRow = new QPushButton(m_stockSection);
        m_expiryRow->setObjectName(QStringLiteral("expiryRow"));
        connect(m_expiryRow, &QPushButton::clicked, this, [this] { pickExpiryDate(); });
        stockLayout->addWidget(expiryLabel);
        stockLayout->addWidget(m_expiryRow);
        trackLayout->addWidget(m_stockSection);
        // The button was created without text, so this call gives it its "Select Date" wording and
        // empty style. It must follow the creation of m_expiryRow, because it returns early on
        // null.
        updateExpiryRow();
    }
    form->addWidget(trackBox);

    // Buttons take a plain "&" as the mark of a shortcut key, so the text goes through
    // shownAsWritten(). setSaving() must do the same when it restores the wording.
    m_saveButton = new QPushButton(ui::shownAsWritten(QStringLiteral("Save & Publish Product")), body);
    m_saveButton->setObjectName(QStringLiteral("savePublishButton"));
    theme::setRole(m_saveButton, "addItemScreenSaveButton");
    keepClearOfSnackBars(m_saveButton);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveProductAndBatch(); });
    form->addWidget(m_saveButton);
    // Takes up the spare height below the button, so the fields stay together at the top in a tall
    // window.
    form->addStretch();
}

QWidget *AddItemScreen::buildClothingVariationsSection()
{
    auto *section = new QWidget(this);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->addWidget(caption(QStringLiteral("SIZE VARIATIONS"), section), 1);
    auto *add = new QPushButton(QStringLiteral("+ Add Variation"), section);
    add->setObjectName(QStringLiteral("addVariationButton"));
    theme::setRole(add, "addItemScreenAdd");
    // Adds an empty entry to the list and redraws every card. Text already typed survives, because
    // the cards copy each change into m_variations.
    connect(add, &QPushButton::clicked, this, [this] {
        m_variations.append(inventory::SizeVariation {});
        rebuildVariations();
    });
    header->addWidget(add);
    layout->addLayout(header);
    m_variationList = new QVBoxLayout;
    // The list must join the section's layout before the first rebuildVariations(), which finds
    // the parent for its cards through m_variationList->parentWidget(). Before this line that
    // would be null.
    layout->addLayout(m_variationList);
    rebuildVariations();
    return section;
}

// Throws away all the cards and makes new ones from m_variations. The handlers of a card hold its
// index, so after a removal every later card needs a new number: with three variations, removing
// the second moves the third from index 2 to index 1.
void AddItemScreen::rebuildVariations()
{
    // takeAt() passes ownership of the layout item to this loop. Deleting the item does not delete
    // its widget, so the two are disposed of separately. The loop ends when the layout is empty
    // and takeAt() returns null.
    while (QLayoutItem *item = m_variationList->takeAt(0)) {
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
    QWidget *section = m_variationList->parentWidget();
    // An empty list shows a hint in place of cards. The hint sits in the same layout, so the next
    // rebuild clears it like any card.
    if (m_variations.isEmpty()) {
        auto *empty = new QLabel(
            QStringLiteral("No variations added yet. Click \"Add Variation\" to add sizes."), section);
        empty->setObjectName(QStringLiteral("noVariationsLabel"));
        theme::setRole(empty, "faint");
        m_variationList->addWidget(empty);
        return;
    }
    for (int i = 0; i < m_variations.size(); ++i) {
        auto *card = new QFrame(section);
        // Names and titles count from 1 while the list counts from 0, so the entry at index 0 gets
        // "variationCard1" and "Variation 1".
        card->setObjectName(QStringLiteral("variationCard%1").arg(i + 1));
        card->setFrameShape(QFrame::StyledPanel);
        auto *cardLayout = new QVBoxLayout(card);
        auto *head = new QHBoxLayout;
        head->addWidget(new QLabel(QStringLiteral("Variation %1").arg(i + 1), card), 1);
        auto *remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("removeVariationButton"));
        remove->setText(QStringLiteral("\u2715"));
        theme::setRole(remove, "dangerText");
        // The index is captured by value, since the loop variable is gone when the click arrives.
        // The bounds check covers a signal from an old card that is waiting to be deleted after
        // the list has shrunk.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            if (i < m_variations.size())
                m_variations.removeAt(i);
            rebuildVariations();
        });
        head->addWidget(remove);
        cardLayout->addLayout(head);

        auto makeInput = [&](const QString &hint, const QString &name, const QString &text) {
            // The text is set in the constructor, before textChanged is connected, so filling a
            // card does not write back to the list.
            auto *input = new QLineEdit(text, card);
            input->setPlaceholderText(hint);
            input->setObjectName(name);
            return input;
        };
        QLineEdit *size = makeInput(
            QStringLiteral("Size (e.g. M)"), QStringLiteral("variationSize"), m_variations[i].size);
        QLineEdit *color
            = makeInput(QStringLiteral("Color"), QStringLiteral("variationColor"), m_variations[i].color);
        QLineEdit *stock
            = makeInput(QStringLiteral("Stock"), QStringLiteral("variationStock"), m_variations[i].stock);
        // Each change goes straight into m_variations, which form() reads and the next rebuild
        // draws from. The cards are not rebuilt here, as that would replace the field being typed
        // in.
        connect(size, &QLineEdit::textChanged, this, [this, i](const QString &text) {
            if (i < m_variations.size())
                m_variations[i].size = text;
        });
        connect(color, &QLineEdit::textChanged, this, [this, i](const QString &text) {
            if (i < m_variations.size())
                m_variations[i].color = text;
        });
        connect(stock, &QLineEdit::textChanged, this, [this, i](const QString &text) {
            if (i < m_variations.size())
                m_variations[i].stock = text;
        });
        cardLayout->addLayout(sideBySide({ size, color, stock }));
        m_variationList->addWidget(card);
    }
}

// With no result from salePriceFromMrp() the selling price keeps its present text, so a half-typed
// MRP or discount need not wipe it.
void AddItemScreen::updateSalePrice()
{
    if (const std::optional<QString> price = inventory::salePriceFromMrp(m_mrp->text(), m_discount->text()))
        m_salePrice->setText(*price);
}

// Focus is taken from the current input first, then the flag is stored and both buttons are
// redrawn. They share one role and get opposite "chosen" states, so exactly one is marked.
void AddItemScreen::setTaxIncluded(bool included)
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    m_taxIncluded = included;
    theme::setRole(m_taxInclusive, "taxSegment");
    theme::setRole(m_taxExtra, "taxSegment");
    theme::setState(m_taxInclusive, "chosen", included);
    theme::setState(m_taxExtra, "chosen", !included);
}

// Hides the section but keeps its contents. form() still reads the stock fields and variations
// when tracking is off and sends trackInventory as false beside them, and switching it back on
// shows the same values.
void AddItemScreen::updateTracking()
{
    const bool on = m_track->isChecked();
    if (m_stockSection)
        m_stockSection->setVisible(on);
    if (m_variationSection)
        m_variationSection->setVisible(on);
}

// There is no expiry row in a business with size variations or on the access-denied page, hence
// the null test. The role changes with the text, so a chosen month and an empty row look
// different.
void AddItemScreen::updateExpiryRow()
{
    if (!m_expiryRow)
        return;
    if (m_expiryMonth) {
        m_expiryRow->setText(
            AppGlobals::batchExpiryMmYy(QVariant(*m_expiryMonth)) + QStringLiteral("  \u25A6"));
        theme::setRole(m_expiryRow, "expiryRowSet");
    } else {
        m_expiryRow->setText(QStringLiteral("Select Date  \u25A6"));
        theme::setRole(m_expiryRow, "expiryRowEmpty");
    }
}

QCoro::Task<void> AddItemScreen::pickExpiryDate()
{
    QPointer<QWidget> self(this);
    const ExpiryPick pick = co_await pickExpiryMonth(this, m_expiryMonth, false);
    // Only a picked month changes the field; any other outcome keeps the earlier one. The shown
    // check comes before any member is used, because the screen may have closed while the picker
    // was open.
    if (!stillShown(self) || pick.outcome != ExpiryPickOutcome::Picked)
        co_return;
    m_expiryMonth = pick.month;
    updateExpiryRow();
}

// Copies the texts as typed, without trimming or parsing numbers. Inputs the category does not
// have are skipped, so their fields keep the defaults of AddItemForm.
inventory::AddItemForm AddItemScreen::form() const
{
    inventory::AddItemForm form;
    if (!m_name)
        return form;
    form.name = m_name->text();
    form.category = m_itemCategory->text();
    form.hsnCode = m_hsn->text();
    if (m_sku)
        form.masterSku = m_sku->text();
    if (m_weight)
        form.weight = m_weight->text();
    if (m_unit)
        form.unit = m_unit->currentText();
    form.costPrice = m_cost->text();
    form.mrp = m_mrp->text();
    form.discount = m_discount->text();
    form.salePrice = m_salePrice->text();
    form.gstRate = m_gst->currentData().toDouble();
    form.taxIncluded = m_taxIncluded;
    form.trackInventory = m_track->isChecked();
    // One test is enough for three fields, since the opening stock, low stock alert and batch
    // number are built together.
    if (m_openingStock) {
        form.openingStock = m_openingStock->text();
        form.lowStockAlert = m_lowStockAlert->text();
        form.batchNumber = m_batchNumber->text();
    }
    form.expiryMonth = m_expiryMonth;
    form.variations = m_variations;
    return form;
}

// Sets the flag that blocks a second save and shows the state in both places. The large button
// only changes its text and stays clickable; a click during a save ends at the m_saving test in
// saveProductAndBatch().
void AddItemScreen::setSaving(bool saving)
{
    m_saving = saving;
    if (m_saveAction) {
        m_saveAction->setVisible(!saving);
        m_saveSpinner->setVisible(saving);
        m_saveButton->setText(saving ? QStringLiteral("Saving\u2026")
                                     : ui::shownAsWritten(QStringLiteral("Save & Publish Product")));
    }
}

QCoro::Task<void> AddItemScreen::saveProductAndBatch()
{
    if (m_saving || !m_name)
        co_return;
    // A snapshot taken before the wait. The fields stay editable during the save, and later typing
    // does not change what is being written.
    const inventory::AddItemForm input = form();
    // Checked here so that the user gets a warning before the busy state begins. saveNewItem()
    // runs the same check again and throws on a problem.
    if (const std::optional<QString> problem = inventory::validateAddItemForm(input, m_category)) {
        notify(*problem, SnackKind::Warning);
        co_return;
    }

    QPointer<QWidget> self(this);
    // Must be set before the first co_await. That is where control returns to the event loop, and
    // a second click could otherwise start another save and create the item twice.
    setSaving(true);
    const std::optional<QString> userId = backend::signedInUserId();
    try {
        const QString itemId
            = co_await inventory::saveNewItem(input, m_category, AppGlobals::currentCompanyId, userId);
        // The item already exists at this point. If the screen has closed meanwhile, the coroutine
        // ends without a message or a saved() signal.
        if (!stillShown(self))
            co_return;
        notify(QStringLiteral("Product Created!"), SnackKind::Success);
        setSaving(false);
        // Listeners get the id while the screen is still open. pop() comes last because it closes
        // the screen, and the return after it keeps this coroutine from touching members again.
        Q_EMIT saved(itemId);
        Navigator::instance().pop(this, true);
        co_return;
    } catch (const std::exception &error) { // any failure, not only the backend's
        // Logging uses no member, so a failure is recorded even when the screen has closed. Only
        // the message to the user needs the screen.
        logError(QStringLiteral("Error saving product: "), errorText(error));
        if (stillShown(self))
            notify(QStringLiteral("Error: ") + errorText(error), SnackKind::Error);
    }
    // Reached only after a failure, as the success path has returned. It lifts the block so that
    // the user can try again with the inputs still in place.
    if (stillShown(self))
        setSaving(false);
}

// Shows and emits the same text, so a listener can follow the messages without looking for the
// snack bar. Messages of this screen should go through here to keep the two in step.
void AddItemScreen::notify(const QString &text, SnackKind kind)
{
    showSnackBar(this, text, kind);
    Q_EMIT notified(text);
}

} // namespace sorvik
