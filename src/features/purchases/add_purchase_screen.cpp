/*
 * Supplies the purchase-specific half of the shared bill editor: its wording, supplier picker,
 * line tiles, totals and save. The constructor builds the widgets from m_state and then starts the
 * loads, whose results go back into m_state and the fields. The totals and the draft are worked
 * out from m_state, not from the widgets, so a field and its state must change together. Code that
 * resumes after a wait checks that the screen still exists before it touches either.
 */
#include "features/purchases/add_purchase_screen.h"

#include "backend/schema/settings_columns.h"
#include "core/business_category.h"
#include "core/documents/document_numbers.h"
#include "core/documents/typed_line.h"
#include "core/number_format.h"
#include "core/party_balance_words.h"
#include "core/purchase_settings_service.h"
#include "core/records/party.h"
#include "core/setting_values.h"
#include "features/purchases/common/purchase_editor_parts.h"
#include "features/purchases/purchase_bill_saver.h"
#include "features/purchases/purchase_entry_logic.h"
#include "features/purchases/purchase_item_sheet.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/party_option_delegate.h"
#include "shared/desktop/session/app_globals.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>

#include <algorithm>

namespace sorvik::purchases {

namespace {

// Both roles must be set on each picker entry: the completer matches on the name and the selection
// handler looks the supplier up by id. They share the entry with the delegate's balance roles, so
// the numbers must not collide.
constexpr int kSupplierNameRole = Qt::UserRole + 1;
constexpr int kSupplierIdRole = Qt::UserRole + 2;
constexpr int kSupplierOptionsHeight = 220;
constexpr int kSupplierOptionsInset = 96;

// No value gives "No Expiry", while an empty text or "-" gives "Exp: -". An ISO date is cut to
// month and year, so "2026-03-31" reads "Exp: 03/26"; text that does not parse is shown as stored.
QString expiryText(const std::optional<QString> &expiry)
{
    if (!expiry)
        return QStringLiteral("No Expiry");
    if (expiry->isEmpty() || *expiry == QLatin1String("-"))
        return QStringLiteral("Exp: -");
    const QDateTime at = QDateTime::fromString(*expiry, Qt::ISODate);
    return QStringLiteral("Exp: ") + (at.isValid() ? at.toString(QStringLiteral("MM/yy")) : *expiry);
}

documents::InvoiceEditorKind purchaseKind()
{
    documents::InvoiceEditorKind kind;
    kind.look = { "purchaseContent", "purchaseBottomBar", "purchaseGrandTotal", ui::kGreen };
    kind.screenName = QStringLiteral("addPurchaseScreen");
    kind.permissionArea = QStringLiteral("purchases");
    kind.newTitle = QStringLiteral("New Purchase Bill");
    kind.editTitle = QStringLiteral("Edit Purchase Bill");
    kind.deniedEditTitle = QStringLiteral("Edit Purchase");
    kind.partyHeading = QStringLiteral("PURCHASED FROM (SUPPLIER)");
    kind.numberName = QStringLiteral("billNumberField");
    kind.numberCaption = QStringLiteral("SUPPLIER'S BILL NO.");
    kind.dateCaption = QStringLiteral("BILL DATE");
    kind.linesHeading = QStringLiteral("Incoming Stock");
    kind.addText = QStringLiteral("+ Receive Product");
    kind.addName = QStringLiteral("receiveProductButton");
    kind.addRole = "purchaseReceive";
    kind.emptyHint = QStringLiteral("Add products from your supplier");
    kind.tileRole = "purchaseRow";
    kind.quantityColour = ui::kGreen;
    kind.editName = QStringLiteral("editRowButton");
    kind.removeName = QStringLiteral("deleteRowButton");
    kind.billRates = documents::lineGstRates();
    kind.billTaxTexts
        = { QStringLiteral("Global Bill Tax"), QStringLiteral("Global Bill Tax (Disabled in Settings)") };
    kind.discountTexts
        = { QStringLiteral("Discount Received (₹)"), QStringLiteral("Discount (Disabled in Settings)") };
    kind.discountReading = discountReceivedField();
    kind.discountRow = QStringLiteral("Discount Received");
    kind.notesCaption = QStringLiteral("Purchase Notes");
    kind.saveText = QStringLiteral("Save Purchase Bill");
    kind.saveRole = "purchaseAction";
    kind.buttonStretch = 1;
    kind.loadFailureLog = QStringLiteral("Error loading purchase: ");
    kind.loadFailureShown = QStringLiteral("Error loading: ");
    kind.numberTakenShownPlain = true;
    return kind;
}

} // namespace

AddPurchaseScreen::AddPurchaseScreen(
    std::optional<QString> purchaseId, std::optional<PurchaseItemRows> initialItems, QWidget *parent)
    : BillEditor(purchaseKind(), purchaseId.has_value(), parent)
    , m_purchaseId(std::move(purchaseId))
{
    // Imported rows go in before build(), which is handed the state. A missing or empty list
    // leaves the lines as they were.
    if (initialItems && !initialItems->isEmpty())
        m_state.lines = *initialItems;
    // When build() returns false nothing more happens: no number is set and no load starts.
    if (!build(m_state))
        return;
    // Only a new bill gets a provisional number. The state keeps the same text so that
    // loadPurchaseSettings() can later tell an untouched field from a typed number.
    if (!m_purchaseId) {
        m_state.provisionalNumber = PurchaseSettingsService::provisionalNumber();
        numberField()->setText(m_state.provisionalNumber);
    }
    // The loads are passed as functions, not as running tasks, so startLoads() controls when each
    // begins. A new bill queues two, a stored bill three.
    QList<std::function<QCoro::Task<void>()>> loads;
    if (m_purchaseId)
        loads << [this] { return loadStored(); };
    loads << [this] { return loadParties(QStringLiteral("Supplier")); }
          << [this] { return loadPurchaseSettings(); };
    startLoads(loads);
}

// ---------------------------------------------------------------- the kind's parts

QWidget *AddPurchaseScreen::buildPartyPicker(QWidget *card)
{
    m_supplierField = new QLineEdit(card);
    m_supplierField->setObjectName(QStringLiteral("supplierField"));
    m_supplierField->setPlaceholderText(QStringLiteral("Search supplier..."));
    m_supplierModel = new QStandardItemModel(this);
    m_supplierCompleter = new QCompleter(m_supplierModel, this);
    // The completer compares this role with the typed text and also writes it into the field on a
    // choice. With the two settings below, "ram" finds "Shri Ram Traders".
    m_supplierCompleter->setCompletionRole(kSupplierNameRole);
    m_supplierCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_supplierCompleter->setFilterMode(Qt::MatchContains);
    // The entries keep the order of m_state.parties, so the completer must not assume they are
    // sorted.
    m_supplierCompleter->setModelSorting(QCompleter::UnsortedModel);
    // The division drops the remainder, so the rows counted here fit within the 220 limit.
    m_supplierCompleter->setMaxVisibleItems(kSupplierOptionsHeight / ui::PartyOptionDelegate::kRowHeight);
    m_supplierField->setCompleter(m_supplierCompleter);
    // Each option: the initial, the name and the balance chip; the list is
    // as wide as the window less 96 and at most 220 high.
    QAbstractItemView *options = m_supplierCompleter->popup();
    options->setObjectName(QStringLiteral("supplierOptions"));
    // A view does not take ownership of its delegate; the parent passed here is what deletes it.
    options->setItemDelegate(new ui::PartyOptionDelegate(options));
    options->setMaximumHeight(kSupplierOptionsHeight);
    // Lets eventFilter() widen the list each time it is shown.
    options->installEventFilter(this);
    connect(m_supplierCompleter, qOverload<const QModelIndex &>(&QCompleter::activated), this,
        [this](const QModelIndex &index) {
            // The id, not the name, identifies the choice, so two suppliers with the same name
            // stay apart. An id that is not among the loaded parties changes nothing.
            const QString id = index.data(kSupplierIdRole).toString();
            for (const records::Party &supplier : std::as_const(m_state.parties)) {
                if (supplier.id == id)
                    selectSupplier(supplier);
            }
        });
    // The field holds a choice or nothing: typing after a choice drops it.
    connect(m_supplierField, &QLineEdit::textEdited, this, [this] { m_state.supplier.reset(); });
    return m_supplierField;
}

bool AddPurchaseScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The completer sizes its list to the field; the options are wider.
    if (event->type() == QEvent::Show && m_supplierCompleter && watched == m_supplierCompleter->popup()) {
        auto *options = static_cast<QWidget *>(watched);
        // The list is never narrower than the field. A window of 1200 gives 1200 - 96 = 1104; a
        // window of 480 with a field of 420 gives 420, because 384 would be too narrow.
        const int wide = std::max(m_supplierField->width(), window()->width() - kSupplierOptionsInset);
        options->resize(wide, options->height());
    }
    // The event is passed on, not swallowed, so the list still gets shown.
    return QWidget::eventFilter(watched, event);
}

std::optional<QString> AddPurchaseScreen::chosenPartyName() const
{
    // Goes by the choice, not by the field's text: a name typed without picking an option counts
    // as no supplier.
    if (!m_state.supplier)
        return std::nullopt;
    return m_state.supplier->name;
}

documents::InvoiceLineView AddPurchaseScreen::lineView(int index) const
{
    // The index must name an existing line, because at() does no recovery for one out of range.
    const PurchaseItemRow &row = m_state.lines.at(index);
    documents::InvoiceLineView view;
    view.name = row.itemName;
    // The business category decides what marks a line: SKU and size where items vary by size,
    // otherwise batch and expiry.
    if (categoryTraits(AppGlobals::currentBusinessCategory).sizeVariations) {
        const auto shown = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
        view.marks = { { QStringLiteral("SKU: ") + shown(row.sku), theme::accent },
            { QStringLiteral("Size: ") + shown(row.size), ui::kGrey } };
    } else {
        view.marks
            = { { QStringLiteral("New Batch: ") + row.batchNo.value_or(QStringLiteral("-")), theme::accent },
                  { expiryText(row.expiryDate), ui::kOrange } };
    }
    view.mrp = QStringLiteral("Set MRP: ₹") + fmt::plainDecimal(row.mrp);
    view.unitPrice = QStringLiteral("₹") + fmt::plainDecimal(row.purchasePrice) + QStringLiteral(" / unit");
    view.gstRate = row.gstRate;
    view.quantity = row.quantity;
    view.freeQuantity = row.freeQuantity;
    view.total = row.totalPrice;
    return view;
}

void AddPurchaseScreen::partiesRead()
{
    // Clearing first keeps a repeated read from listing each supplier twice.
    m_supplierModel->clear();
    for (const records::Party &party : std::as_const(m_state.parties)) {
        const QString name = party.partyName;
        const Money balance = party.balance;
        auto *entry = new QStandardItem(name);
        // The delegate draws the balance chip from this text and the tone below, so both are
        // worked out here once per read.
        entry->setData(balances::pickerBalanceText(balance), ui::PartyOptionDelegate::BalanceTextRole);
        entry->setData(int(balances::balanceTone(balance)), ui::PartyOptionDelegate::BalanceToneRole);
        entry->setData(name, kSupplierNameRole);
        entry->setData(party.id, kSupplierIdRole);
        // The model takes ownership of the entry.
        m_supplierModel->appendRow(entry);
    }
}

// ---------------------------------------------------------------- state

documents::DocumentTotals AddPurchaseScreen::totals() const
{
    // The switches travel with the amounts, so purchaseTotals() gets both the figures and whether
    // each one is on.
    return purchaseTotals(
        m_state.lines, m_state.discount, m_state.billTaxPercent, m_state.discountOn, m_state.billTaxOn);
}

PurchaseBillDraft AddPurchaseScreen::draft() const
{
    PurchaseBillDraft d;
    // The shared editor fills the common fields first; the purchase's own follow.
    fillDraft(d);
    // Stays empty for a new bill, which is how the draft tells it from an edit.
    d.purchaseId = m_purchaseId;
    d.supplier = m_state.supplier;
    d.discountEnabled = m_state.discountOn;
    d.taxEnabled = m_state.billTaxOn;
    d.businessCategory = AppGlobals::currentBusinessCategory;
    // An unreadable discount is reported only while discounts are on; with the switch off its text
    // has no bearing on the bill.
    d.inputProblem = m_state.discountOn ? m_state.discountProblem : QString();
    d.rows = m_state.lines;
    return d;
}

void AddPurchaseScreen::selectSupplier(const records::Party &party)
{
    m_state.supplier = ChosenSupplier { party.id, party.partyName };
    // The field is null until buildPartyPicker() has run. setText() does not emit textEdited, so
    // the handler that drops a choice on typing leaves this one alone.
    if (m_supplierField)
        m_supplierField->setText(m_state.supplier->name);
}

// ---------------------------------------------------------------- loads

QCoro::Task<void> AddPurchaseScreen::loadPurchaseSettings()
{
    // The screen can be closed during either wait. The pointer then turns null, and the checks
    // stop the coroutine before it uses a member.
    QPointer<AddPurchaseScreen> self(this);
    const QJsonObject settings = co_await PurchaseSettingsService::loadSettings(AppGlobals::currentCompanyId);
    if (!self)
        co_return;
    // A switch that the settings do not hold counts as on.
    m_state.discountOn
        = settings::switchOr(settings, backend::columns::PurchaseSettings::enableDiscount, true);
    m_state.billTaxOn = settings::switchOr(settings, backend::columns::PurchaseSettings::enableTax, true);
    // A rate chosen before the settings arrived must not stay in the state once bill tax is off.
    if (!m_state.billTaxOn)
        m_state.billTaxPercent = Decimal();
    // Field and state are emptied together, or the editor would show one discount and hold
    // another.
    if (!m_state.discountOn) {
        discountInput()->clear();
        m_state.discount = Money();
    }
    refreshTotals();
    // A stored bill keeps its own number, so no proposal is asked for.
    if (m_purchaseId)
        co_return;
    const std::optional<documents::ProposedNumber> proposal
        = co_await PurchaseSettingsService::proposePurchaseNumber(AppGlobals::currentCompanyId);
    // Without a proposal the provisional number stays in the field.
    if (!self || !proposal)
        co_return;
    // A number typed meanwhile stays.
    const QString shown
        = numberAfterProposal(numberField()->text(), m_state.provisionalNumber, proposal->number);
    // Equal means the proposal is in use, and only then is it remembered. With "T-1" as
    // provisional number and "P-8" proposed, an untouched field becomes "P-8"; a typed "A-55"
    // stays, and proposedNumber is left unset.
    if (shown == proposal->number) {
        m_state.proposedNumber = proposal;
        numberField()->setText(proposal->number);
    }
}

QCoro::Task<LoadedBill> AddPurchaseScreen::readBill()
{
    // Needs an id. The constructor queues loadStored() only when there is one.
    return loadBillForEdit(*m_purchaseId);
}

void AddPurchaseScreen::showStoredParty(const LoadedBill &bill)
{
    // A stored bill may have no supplier; then both the choice and the field are emptied.
    m_state.supplier = bill.supplier;
    m_supplierField->setText(bill.supplier ? bill.supplier->name : QString());
}

// ---------------------------------------------------------------- actions

QCoro::Task<void> AddPurchaseScreen::savePurchaseBill()
{
    QPointer<AddPurchaseScreen> self(this);
    // The draft is taken at the call, so what is typed during the save is not part of it.
    auto saving = saveThrough<PurchaseBillSaver>(draft());
    const std::optional<PurchaseSaveOutcome> outcome = co_await saving;
    // An empty outcome leaves the editor open with its contents. The pointer check covers a screen
    // closed while the save ran.
    if (outcome && self)
        finishSave();
}

QCoro::Task<QString> AddPurchaseScreen::stockWarning()
{
    // Makes a fresh draft, so the warning fits what the editor holds at this moment.
    return PurchaseBillSaver::stockWarning(draft());
}

void AddPurchaseScreen::addRequested()
{
    // The finished row comes back through the sheet's rowReady signal, as it does for an edited
    // line.
    openNewLineSheet<PurchaseItemSheet>(&PurchaseItemSheet::rowReady);
}

void AddPurchaseScreen::editRequested(int index)
{
    openLineSheet<PurchaseItemSheet>(index, &PurchaseItemSheet::rowReady);
}

} // namespace sorvik::purchases
