#include "features/purchases/add_purchase_screen.h"

#include "backend/schema/settings_columns.h"
#include "backend/schema/text_lengths.h"
#include "core/documents/stock_shortfalls.h"
#include "core/records/party.h"
#include "features/purchases/common/purchase_editor_parts.h"

#include "backend/backend_error.h"
#include "backend/signed_in_user.h"
#include "core/app_globals.h"
#include "core/business_category.h"
#include "core/debug_log.h"
#include "core/documents/document_numbers.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/party_balance_words.h"
#include "core/purchase_settings_service.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "features/purchases/purchase_bill_saver.h"
#include "features/purchases/purchase_editor_loader.h"
#include "features/purchases/purchase_entry_logic.h"
#include "features/purchases/purchase_item_sheet.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/date_bounds.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/leave_guard.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/party_option_delegate.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/select_on_focus.h"
#include "shared/desktop/snack_bar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <QCoro/QCoroSignal>

namespace sorvik::purchases {

namespace {

constexpr int kSupplierNameRole = Qt::UserRole + 1;
constexpr int kSupplierIdRole = Qt::UserRole + 2;
constexpr int kSupplierOptionsHeight = 220;
constexpr int kSupplierOptionsInset = 96;

bool settingOn(const QJsonObject &settings, const QString &key)
{
    const QJsonValue v = settings.value(key);
    return v.isBool() ? v.toBool() : true;
}

QString expiryText(const std::optional<QString> &expiry)
{
    if (!expiry)
        return QStringLiteral("No Expiry");
    if (expiry->isEmpty() || *expiry == QLatin1String("-"))
        return QStringLiteral("Exp: -");
    const QDateTime at = QDateTime::fromString(*expiry, Qt::ISODate);
    return QStringLiteral("Exp: ") + (at.isValid() ? at.toString(QStringLiteral("MM/yy")) : *expiry);
}

const documents::DocumentEditorLook kPurchaseLook { "purchaseBar", "purchaseContent", "purchaseBottomBar",
    "purchaseGrandTotal", true, ui::kGreen };

} // namespace

AddPurchaseScreen::AddPurchaseScreen(
    std::optional<QString> purchaseId, std::optional<PurchaseItemRows> initialItems, QWidget *parent)
    : DocumentEditorFrame(kPurchaseLook, parent)
    , m_purchaseId(std::move(purchaseId))
{
    setObjectName(QStringLiteral("addPurchaseScreen"));
    const QString action = m_purchaseId ? QStringLiteral("edit") : QStringLiteral("create");
    m_denied = !StaffPermissions::hasAccess(QStringLiteral("purchases"), action);
    if (m_denied) {
        buildDenied(buildBar(),
            QStringLiteral("You don't have permission to ") + action + QStringLiteral(" purchases."));
        return;
    }
    if (initialItems && !initialItems->isEmpty())
        m_state.rows = *initialItems;
    buildEditor();
    installFocusRelease(this);
    guardLines([this] { return m_lineWork.unsaved(m_purchaseId.has_value(), m_state.rows.size()); });
    if (!m_purchaseId) {
        m_state.provisionalNumber = PurchaseSettingsService::provisionalNumber();
        m_billNumber->setText(m_state.provisionalNumber);
    }
    startLoads();
}

// ---------------------------------------------------------------- layout

QWidget *AddPurchaseScreen::buildBar()
{
    const QString title = m_denied
        ? (m_purchaseId ? QStringLiteral("Edit Purchase") : QStringLiteral("New Purchase Bill"))
        : (m_purchaseId ? QStringLiteral("Edit Purchase Bill") : QStringLiteral("New Purchase Bill"));
    return DocumentEditorFrame::buildBar(title);
}

void AddPurchaseScreen::buildEditor()
{
    buildBody(buildBar(), { buildSupplierCard(), buildRowsCard(), buildTotalsCard() }, buildBottomBar());
    refreshDate();
    refreshRows();
    refreshBusy();
}

QWidget *AddPurchaseScreen::buildSupplierCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = ui::makeCard(QStringLiteral("PURCHASED FROM (SUPPLIER)"), &layout, this);

    m_supplierField = new QLineEdit(card);
    m_supplierField->setObjectName(QStringLiteral("supplierField"));
    m_supplierField->setPlaceholderText(QStringLiteral("Search supplier..."));
    m_supplierModel = new QStandardItemModel(this);
    m_supplierCompleter = new QCompleter(m_supplierModel, this);
    m_supplierCompleter->setCompletionRole(kSupplierNameRole);
    m_supplierCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_supplierCompleter->setFilterMode(Qt::MatchContains);
    m_supplierCompleter->setModelSorting(QCompleter::UnsortedModel);
    m_supplierCompleter->setMaxVisibleItems(kSupplierOptionsHeight / ui::PartyOptionDelegate::kRowHeight);
    m_supplierField->setCompleter(m_supplierCompleter);
    // Each option: the initial, the name and the balance chip; the list is
    // as wide as the window less 96 and at most 220 high.
    QAbstractItemView *options = m_supplierCompleter->popup();
    options->setObjectName(QStringLiteral("supplierOptions"));
    options->setItemDelegate(new ui::PartyOptionDelegate(options));
    options->setMaximumHeight(kSupplierOptionsHeight);
    options->installEventFilter(this);
    connect(m_supplierCompleter, qOverload<const QModelIndex &>(&QCompleter::activated), this,
        [this](const QModelIndex &index) {
            const QString id = index.data(kSupplierIdRole).toString();
            for (const QJsonObject &supplier : std::as_const(m_state.suppliers)) {
                if (records::Party::fromRecord(supplier).id == id)
                    selectSupplier(supplier);
            }
        });
    // The field holds a choice or nothing: typing after a choice drops it.
    connect(m_supplierField, &QLineEdit::textEdited, this, [this] { m_state.supplier.reset(); });
    layout->addWidget(m_supplierField);

    auto *row = new QHBoxLayout;
    m_billNumber = new QLineEdit(card);
    m_billNumber->setObjectName(QStringLiteral("billNumberField"));
    m_billNumber->setMaxLength(int(backend::schema::kNumberLength));
    row->addWidget(ui::labeled(QStringLiteral("SUPPLIER'S BILL NO."), m_billNumber, card), 1);
    m_dateButton = new QPushButton(card);
    m_dateButton->setObjectName(QStringLiteral("billDateButton"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { selectDate(); });
    row->addWidget(ui::labeled(QStringLiteral("BILL DATE"), m_dateButton, card), 1);
    layout->addLayout(row);
    return card;
}

bool AddPurchaseScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The completer sizes its list to the field; the options are wider.
    if (event->type() == QEvent::Show && m_supplierCompleter && watched == m_supplierCompleter->popup()) {
        auto *options = static_cast<QWidget *>(watched);
        const int wide = std::max(m_supplierField->width(), window()->width() - kSupplierOptionsInset);
        options->resize(wide, options->height());
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *AddPurchaseScreen::buildRowsCard()
{
    auto *receive = new QPushButton(QStringLiteral("+ Receive Product"));
    receive->setObjectName(QStringLiteral("receiveProductButton"));
    theme::setRole(receive, "purchaseReceive");
    connect(receive, &QPushButton::clicked, this, [this] { showItemSelectorModal(); });
    return buildLinesCard(QStringLiteral("Incoming Stock"), receive);
}

QWidget *AddPurchaseScreen::buildTotalsCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = ui::makeCard(QStringLiteral("TOTALS & NOTES"), &layout, this);

    auto *inputs = new QHBoxLayout;
    auto *taxBox = new QVBoxLayout;
    m_billTaxLabel = new QLabel(card);
    taxBox->addWidget(m_billTaxLabel);
    m_billTax = new QComboBox(card);
    m_billTax->setObjectName(QStringLiteral("billTaxChoice"));
    addRateChoices(m_billTax, billTaxRates(), QStringLiteral("None"));
    connect(m_billTax, &QComboBox::activated, this, [this] {
        m_state.billTaxPercent = chosenRate(m_billTax);
        refreshTotals();
    });
    taxBox->addWidget(m_billTax);
    inputs->addLayout(taxBox, 1);

    auto *discountBox = new QVBoxLayout;
    m_discountLabel = new QLabel(card);
    discountBox->addWidget(m_discountLabel);
    m_discountField = new QLineEdit(card);
    m_discountField->setObjectName(QStringLiteral("discountField"));
    m_discountField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ui::selectAllOnFocus(m_discountField);
    connect(m_discountField, &QLineEdit::textChanged, this, [this](const QString &text) {
        const MoneyReading typed = readMoney(text, discountReceivedField());
        m_state.discount = typed.value.value_or(Money());
        m_state.discountProblem = typed.error; // refused at "Save": never saved as 0
        refreshTotals();
    });
    discountBox->addWidget(ui::prefixed(QStringLiteral("₹ "), m_discountField, card));
    inputs->addLayout(discountBox, 1);
    layout->addLayout(inputs);
    buildTotalsBlock(card, layout, QStringLiteral("Purchase Notes"));
    return card;
}

QWidget *AddPurchaseScreen::buildBottomBar()
{
    m_save = new QPushButton(QStringLiteral("Save Purchase Bill"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    theme::setRole(m_save, "purchaseAction");
    connect(m_save, &QPushButton::clicked, this, [this] { savePurchaseBill(); });
    return buildSaveBar({ m_save }, 1);
}

QWidget *AddPurchaseScreen::rowTile(int index, const PurchaseItemRow &row)
{
    auto *tile = new QFrame(linesBox());
    tile->setObjectName(QStringLiteral("purchaseRow"));
    theme::setRole(tile, "purchaseRow");
    auto *layout = new QHBoxLayout(tile);
    auto *info = new QVBoxLayout;

    auto *name = new QLabel(row.itemName, tile);
    theme::setRole(name, "strong");
    info->addWidget(name);
    auto *batchLine = new QHBoxLayout;
    if (categoryTraits(AppGlobals::currentBusinessCategory).sizeVariations) {
        const auto shown = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
        batchLine->addWidget(
            ui::coloured(QStringLiteral("SKU: ") + shown(row.sku), theme::accent, false, tile));
        batchLine->addWidget(
            ui::coloured(QStringLiteral("Size: ") + shown(row.size), ui::kGrey, false, tile));
    } else {
        batchLine->addWidget(
            ui::coloured(QStringLiteral("New Batch: ") + row.batchNo.value_or(QStringLiteral("-")),
                theme::accent, false, tile));
        batchLine->addWidget(ui::coloured(expiryText(row.expiryDate), ui::kOrange, false, tile));
    }
    batchLine->addStretch();
    info->addLayout(batchLine);
    info->addWidget(
        ui::coloured(QStringLiteral("Set MRP: ₹") + fmt::plainDecimal(row.mrp), ui::kGrey, false, tile));
    auto *priceLine = new QHBoxLayout;
    priceLine->addWidget(new QLabel(
        QStringLiteral("₹") + fmt::plainDecimal(row.purchasePrice) + QStringLiteral(" / unit"), tile));
    if (row.gstRate > Decimal())
        priceLine->addWidget(
            ui::chip(QStringLiteral("+ ") + fmt::plainDecimal(row.gstRate) + QStringLiteral("% GST"),
                ui::kGreen, tile));
    priceLine->addStretch();
    info->addLayout(priceLine);
    info->addWidget(ui::coloured(QStringLiteral("Qty: ") + fmt::plainDecimal(row.quantity)
            + QStringLiteral(" Paid + ") + fmt::plainDecimal(row.freeQuantity) + QStringLiteral(" Free"),
        ui::kGreen, false, tile));
    layout->addLayout(info, 1);

    auto *total = new QLabel(QStringLiteral("₹") + fmt::fixed2(row.totalPrice), tile);
    theme::setRole(total, "strong");
    layout->addWidget(total);
    auto *edit = new QToolButton(tile);
    edit->setObjectName(QStringLiteral("editRowButton"));
    edit->setText(QStringLiteral("✎"));
    edit->setToolTip(QStringLiteral("Edit"));
    connect(edit, &QToolButton::clicked, this, [this, index] { editItemRow(index); });
    layout->addWidget(edit);
    auto *remove = new QToolButton(tile);
    remove->setObjectName(QStringLiteral("deleteRowButton"));
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Delete"));
    connect(remove, &QToolButton::clicked, this, [this, index] { deleteItemRow(index); });
    layout->addWidget(remove);
    return tile;
}

// ---------------------------------------------------------------- refresh

void AddPurchaseScreen::refreshRows()
{
    showLines(
        int(m_state.rows.size()), [this](int i) { return rowTile(i, m_state.rows.at(i)); },
        [this] {
            auto *empty = new QWidget(linesBox());
            auto *layout = new QVBoxLayout(empty);
            for (const QString &text :
                { QStringLiteral("No items yet"), QStringLiteral("Add products from your supplier") }) {
                auto *label = ui::coloured(text, ui::kGrey, text == QLatin1String("No items yet"), empty);
                label->setAlignment(Qt::AlignCenter);
                layout->addWidget(label);
            }
            return empty;
        });
    refreshTotals();
}

void AddPurchaseScreen::refreshTotals()
{
    if (!m_billTaxLabel)
        return;
    const documents::DocumentTotals t = totals();
    showTotals(documents::editorTotalRows(t, m_state.billTaxPercent, QStringLiteral("Discount Received")),
        t.grandTotal);

    m_billTaxLabel->setText(m_state.taxEnabled ? QStringLiteral("Global Bill Tax")
                                               : QStringLiteral("Global Bill Tax (Disabled in Settings)"));
    m_billTax->setEnabled(m_state.taxEnabled);
    selectRate(m_billTax, m_state.billTaxPercent);
    m_discountLabel->setText(m_state.discountEnabled ? QStringLiteral("Discount Received (₹)")
                                                     : QStringLiteral("Discount (Disabled in Settings)"));
    m_discountField->setEnabled(m_state.discountEnabled);
    // A chosen supplier always shows in an emptied field.
    if (m_state.supplier && m_supplierField->text().isEmpty())
        m_supplierField->setText(m_state.supplier->name);
}

void AddPurchaseScreen::refreshBusy()
{
    if (!m_save)
        return;
    m_save->setText(m_state.busy ? QStringLiteral("Saving…") : QStringLiteral("Save Purchase Bill"));
}

void AddPurchaseScreen::refreshDate()
{
    m_dateButton->setText(m_state.billDate.toString(QStringLiteral("dd/MM/yyyy")));
}

void AddPurchaseScreen::refreshSupplierOptions()
{
    m_supplierModel->clear();
    for (const QJsonObject &supplier : std::as_const(m_state.suppliers)) {
        const records::Party party = records::Party::fromRecord(supplier);
        const QString name = party.partyName;
        const Money balance = balances::partyBalance(supplier);
        auto *entry = new QStandardItem(name);
        entry->setData(balances::pickerBalanceText(balance), ui::PartyOptionDelegate::BalanceTextRole);
        entry->setData(int(balances::balanceTone(balance)), ui::PartyOptionDelegate::BalanceToneRole);
        entry->setData(name, kSupplierNameRole);
        entry->setData(party.id, kSupplierIdRole);
        m_supplierModel->appendRow(entry);
    }
}

// ---------------------------------------------------------------- state

documents::DocumentTotals AddPurchaseScreen::totals() const
{
    return purchaseTotals(
        m_state.rows, m_state.discount, m_state.billTaxPercent, m_state.discountEnabled, m_state.taxEnabled);
}

PurchaseBillDraft AddPurchaseScreen::draft() const
{
    PurchaseBillDraft d;
    d.purchaseId = m_purchaseId;
    d.companyId = AppGlobals::currentCompanyId;
    d.supplier = m_state.supplier;
    d.billNumber = m_billNumber ? m_billNumber->text() : QString();
    d.proposedNumber = m_state.proposedNumber;
    d.billDate = m_state.billDate;
    d.discount = m_state.discount;
    d.billTaxPercent = m_state.billTaxPercent;
    d.notes = notesField() ? notesField()->toPlainText() : QString();
    d.discountEnabled = m_state.discountEnabled;
    d.taxEnabled = m_state.taxEnabled;
    d.businessCategory = AppGlobals::currentBusinessCategory;
    d.inputProblem = m_state.discountEnabled ? m_state.discountProblem : QString();
    d.rows = m_state.rows;
    return d;
}

void AddPurchaseScreen::appendRow(const PurchaseItemRow &row)
{
    m_state.rows.append(row);
    m_lineWork.edited();
    refreshRows();
}

void AddPurchaseScreen::replaceRow(int index, const PurchaseItemRow &row)
{
    if (index < 0 || index >= m_state.rows.size())
        return;
    m_state.rows[index] = row;
    m_lineWork.edited();
    refreshRows();
}

void AddPurchaseScreen::deleteItemRow(int index)
{
    if (index < 0 || index >= m_state.rows.size())
        return;
    m_state.rows.removeAt(index);
    m_lineWork.edited();
    refreshRows();
}

void AddPurchaseScreen::selectSupplier(const QJsonObject &supplier)
{
    const records::Party party = records::Party::fromRecord(supplier);
    m_state.supplier = ChosenSupplier { party.id, party.partyName };
    if (m_supplierField)
        m_supplierField->setText(m_state.supplier->name);
}

// ---------------------------------------------------------------- loads

void AddPurchaseScreen::startLoads()
{
    expectLoads(m_purchaseId ? 3 : 2);
    // The picker's catalogue is read once the editor has what it shows, so
    // the opening reads never queue behind it.
    connect(
        this, &DocumentEditorFrame::loaded, this, [this] { prefetchItems(); }, Qt::SingleShotConnection);
    // Each load runs on its own and finishes in any order.
    auto run = [](QPointer<AddPurchaseScreen> self,
                   QCoro::Task<void> (AddPurchaseScreen::*load)()) -> QCoro::Task<void> {
        co_await (self.data()->*load)();
        if (self)
            self->markLoadDone();
    };
    if (m_purchaseId)
        run(QPointer<AddPurchaseScreen>(this), &AddPurchaseScreen::loadBillForEdit);
    run(QPointer<AddPurchaseScreen>(this), &AddPurchaseScreen::fetchSuppliers);
    run(QPointer<AddPurchaseScreen>(this), &AddPurchaseScreen::loadPurchaseSettings);
}

QCoro::Task<void> AddPurchaseScreen::fetchSuppliers()
{
    QPointer<AddPurchaseScreen> self(this);
    try {
        const std::optional<QString> company = AppGlobals::currentCompanyId;
        if (!company)
            throw backend::BackendError(QStringLiteral("No company selected"));
        const QList<QJsonObject> rows = co_await loadSuppliers(*company);
        if (!self)
            co_return;
        m_state.suppliers = rows;
        refreshSupplierOptions();
    } catch (const backend::BackendError &e) {
        logError(QStringLiteral("Error fetching suppliers: "), e.toString());
    }
}

QCoro::Task<void> AddPurchaseScreen::prefetchItems()
{
    const std::optional<QString> company = AppGlobals::currentCompanyId;
    if (!company)
        co_return;
    QPointer<AddPurchaseScreen> self(this);
    try {
        const QList<QJsonObject> rows = co_await loadItemCatalogue(*company);
        if (self) {
            m_state.items = rows;
            m_itemsRead = true;
        }
    } catch (const backend::BackendError &e) {
        logError(QStringLiteral("Items prefetch error: "), e.toString());
    }
}

QCoro::Task<void> AddPurchaseScreen::loadPurchaseSettings()
{
    QPointer<AddPurchaseScreen> self(this);
    const QJsonObject settings = co_await PurchaseSettingsService::loadSettings();
    if (!self)
        co_return;
    m_state.discountEnabled = settingOn(settings, backend::columns::PurchaseSettings::enableDiscount);
    m_state.taxEnabled = settingOn(settings, backend::columns::PurchaseSettings::enableTax);
    if (!m_state.taxEnabled)
        m_state.billTaxPercent = Decimal();
    if (!m_state.discountEnabled) {
        m_discountField->clear();
        m_state.discount = Money();
    }
    refreshTotals();
    if (m_purchaseId)
        co_return;
    const std::optional<documents::ProposedNumber> proposal
        = co_await PurchaseSettingsService::proposePurchaseNumber();
    if (!self || !proposal)
        co_return;
    // A number typed meanwhile stays.
    const QString shown
        = numberAfterProposal(m_billNumber->text(), m_state.provisionalNumber, proposal->number);
    if (shown == proposal->number) {
        m_state.proposedNumber = proposal;
        m_billNumber->setText(proposal->number);
    }
}

QCoro::Task<void> AddPurchaseScreen::loadBillForEdit()
{
    if (!m_purchaseId)
        co_return;
    QPointer<AddPurchaseScreen> self(this);
    m_state.busy = true;
    refreshBusy();
    try {
        const LoadedBill bill = co_await purchases::loadBillForEdit(*m_purchaseId);
        if (self) {
            m_state.supplier = bill.supplier;
            m_supplierField->setText(bill.supplier ? bill.supplier->name : QString());
            m_billNumber->setText(bill.billNumber);
            m_state.billDate = bill.billDate;
            m_discountField->setText(bill.discount > Money() ? fmt::fixed2(bill.discount) : QString());
            m_state.discount = bill.discount;
            m_state.billTaxPercent = bill.billTaxPercent;
            notesField()->setPlainText(bill.notes);
            m_state.rows = bill.rows;
            refreshDate();
            refreshRows();
        }
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error loading purchase: "), errorText(e));
        if (stillShown(self))
            showSnackBar(this, QStringLiteral("Error loading: ") + errorText(e), SnackKind::Error);
    }
    if (self) {
        m_state.busy = false;
        refreshBusy();
    }
}

// ---------------------------------------------------------------- actions

QCoro::Task<void> AddPurchaseScreen::savePurchaseBill()
{
    if (m_state.busy)
        co_return;
    PurchaseBillDraft d = draft();
    if (const auto problem = PurchaseBillSaver::validate(d)) {
        showSnackBar(this, *problem, SnackKind::Warning);
        co_return;
    }
    d.userId = backend::signedInUserId();

    QPointer<AddPurchaseScreen> self(this);
    m_state.busy = true;
    refreshBusy();
    auto warningTask = PurchaseBillSaver::stockWarning(d);
    const QString warning = co_await documents::stockWarningBeforeSave(std::move(warningTask));
    if (!stillShown(self))
        co_return;
    if (!warning.isEmpty())
        showSnackBar(this, warning, SnackKind::Warning);
    std::optional<PurchaseSaveOutcome> outcome;
    QString error;
    bool taken = false;
    try {
        outcome = co_await PurchaseBillSaver::save(d);
    } catch (const backend::BackendError &e) {
        taken = e.message() == documents::numberTakenMessage();
        error = taken ? e.message() : errorText(e);
    } catch (const std::exception &e) {
        error = errorText(e); // any failure, not only the backend's
    }
    if (!stillShown(self))
        co_return;
    m_state.busy = false;
    refreshBusy();
    if (!outcome) {
        showSnackBar(this, taken ? error : QStringLiteral("Error: ") + error, SnackKind::Error);
        co_return;
    }
    showSnackBar(this, outcome->message, SnackKind::Success);
    closeEditorScreen(this, true);
}

QCoro::Task<void> AddPurchaseScreen::selectDate()
{
    QPointer<AddPurchaseScreen> self(this);
    const std::optional<QDateTime> picked = co_await pickBillDate(m_state.billDate.date());
    if (!self || !picked)
        co_return;
    m_state.billDate = *picked;
    refreshDate();
}

QCoro::Task<void> AddPurchaseScreen::showItemSelectorModal()
{
    QPointer<AddPurchaseScreen> self(this);
    if (!m_itemsRead) {
        QCoro::Task<void> reading = prefetchItems();
        co_await reading;
        if (!self)
            co_return;
    }
    const QList<QJsonObject> catalogue = m_state.items;
    prefetchItems(); // renews the catalogue for the next opening, not this one
    Navigator *nav = Navigator::current();
    if (!stillShown(self) || !nav)
        co_return;
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    auto *sheet = new PurchaseItemSheet(catalogue, AppGlobals::currentBusinessCategory);
    connect(sheet, &PurchaseItemSheet::rowReady, this, &AddPurchaseScreen::appendRow);
    connect(sheet, &PurchaseItemSheet::closeRequested, sheet, [sheet] { closeEditorScreen(sheet); });
    co_await nav->showBottomSheet(sheet);
}

QCoro::Task<void> AddPurchaseScreen::editItemRow(int index)
{
    Navigator *nav = Navigator::current();
    if (!nav || index < 0 || index >= m_state.rows.size())
        co_return;
    auto *sheet = new PurchaseItemSheet(m_state.rows.at(index), AppGlobals::currentBusinessCategory);
    connect(sheet, &PurchaseItemSheet::rowReady, this,
        [this, index](const PurchaseItemRow &row) { replaceRow(index, row); });
    connect(sheet, &PurchaseItemSheet::closeRequested, sheet, [sheet] { closeEditorScreen(sheet); });
    co_await nav->showBottomSheet(sheet);
}

} // namespace sorvik::purchases
