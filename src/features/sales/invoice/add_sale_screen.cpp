/*
 * Fits the shared bill editor to sales: its texts and colours, the customer picker, the look of a
 * line, and the loads and actions behind them. The constructor builds the widgets, then starts two
 * loads, one for the settings followed by the bill, the other for the parties. Choices and
 * switches are kept in m_state, and draft() gathers them into the one value that the save, the
 * stock check and the PDF export work from. Coroutines that use the screen after a wait hold a
 * QPointer to it, as it may be closed meanwhile.
 */
#include "features/sales/invoice/add_sale_screen.h"

#include "backend/schema/settings_columns.h"
#include "core/bill_settings_service.h"
#include "core/business_category.h"
#include "core/debug_log.h"
#include "core/documents/document_number_fields.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "core/setting_values.h"
#include "features/sales/common/sales_icons.h"
#include "features/sales/invoice/customer_picker.h"
#include "features/sales/invoice/customer_picker_logic.h"
#include "features/sales/invoice/item_selector_sheet.h"
#include "features/sales/invoice/line_editor_sheet.h"
#include "features/sales/invoice/party_quick_add.h"
#include "features/sales/invoice/quick_add_party_dialog.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "features/sales/invoice/sale_invoice_pdf_data.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/pdf_generator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace sorvik::sales {

namespace {

const QString kCustomerRole = QStringLiteral("Customer");

documents::InvoiceEditorKind invoiceKind()
{
    documents::InvoiceEditorKind kind;
    kind.look = { "salesContent", "salesBottomBar", "saleGrandTotal", ui::kRed };
    kind.screenName = QStringLiteral("addSaleScreen");
    kind.permissionArea = QStringLiteral("sales");
    kind.newTitle = QStringLiteral("New Sale Invoice");
    kind.editTitle = QStringLiteral("Edit Invoice");
    // Copies the title set just above, so it has to come after editTitle.
    kind.deniedEditTitle = kind.editTitle;
    kind.partyHeading = QStringLiteral("BILL TO (CUSTOMER)");
    kind.numberName = QStringLiteral("invoiceNumberField");
    kind.numberCaption = QStringLiteral("INVOICE NO.");
    kind.dateCaption = QStringLiteral("DATE");
    kind.dateIcon = salesIcon(SalesIcon::Calendar);
    kind.linesHeading = QStringLiteral("Invoice Items");
    kind.addText = QStringLiteral("Add Product");
    kind.addName = QStringLiteral("addProductButton");
    kind.addRole = "addSaleScreenAdd";
    kind.emptyHint = QStringLiteral("Add products to create the invoice");
    kind.tileRole = "saleLine";
    kind.tileNameLabel = QStringLiteral("saleLineName");
    kind.elideLineName = true;
    kind.quantityColour = ui::kGrey;
    kind.removeIcon = salesIcon(SalesIcon::Trash, ui::kRed);
    kind.billRates = gstRateChoices();
    kind.billTaxTexts = { QStringLiteral("Global Bill Tax"), QString() };
    kind.discountTexts = { QStringLiteral("Discount (₹)"), QString() };
    kind.inputCaptionRole = "salesFieldCaption";
    kind.discountReading = documents::discountField();
    kind.discountRow = QStringLiteral("Discount");
    kind.notesCaption = QStringLiteral("Notes / Terms");
    kind.saveText = QStringLiteral("Save");
    kind.saveRole = "addSaleScreenSave";
    kind.printText = QStringLiteral("Save & Print");
    kind.printRole = "saleSavePrint";
    kind.loadFailureLog = QStringLiteral("Error loading bill: ");
    kind.loadFailureShown = QStringLiteral("Error loading invoice: ");
    return kind;
}

} // namespace

// The base is initialised before m_saleId, so has_value() is read while saleId still holds the id;
// the move comes after.
AddSaleScreen::AddSaleScreen(std::optional<QString> saleId, QWidget *parent)
    : BillEditor(invoiceKind(), saleId.has_value(), parent)
    , m_saleId(std::move(saleId))
{
    // Called here and not in the base constructor, because overrides such as buildPartyPicker are
    // reached only once this class is under construction. When build returns false no load is
    // started.
    if (!build(m_state))
        return;
    notesField()->setPlaceholderText(m_state.defaultNotes);
    startLoads({ [this] { return loadSettingsThenBill(); }, [this] { return loadParties(kCustomerRole); } });
}

// ---------------------------------------------------------------- the kind's parts

QWidget *AddSaleScreen::barAction()
{
    auto *pdf = new QToolButton;
    pdf->setObjectName(QStringLiteral("exportPdfButton"));
    pdf->setIcon(salesIcon(SalesIcon::Pdf, ui::kRed));
    pdf->setIconSize(QSize(22, 22));
    pdf->setToolTip(QStringLiteral("Export as PDF"));
    // This path saves nothing and so has no earlier balance to pass; the PDF shows the editor's
    // present contents.
    connect(pdf, &QToolButton::clicked, this, [this] { generatePdf(std::nullopt); });
    return pdf;
}

QWidget *AddSaleScreen::buildPartyPicker(QWidget *card)
{
    m_customerPicker = new CustomerPicker(card);
    connect(m_customerPicker, &CustomerPicker::customerChosen, this, &AddSaleScreen::selectCustomer);
    connect(m_customerPicker, &CustomerPicker::quickAddRequested, this,
        [this](const QString &typed) { quickAddCustomer(typed); });
    // Typing after a choice drops it: the field then holds a search again.
    connect(m_customerPicker->field(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        // textEdited fires for typing, not for setText, so filling in a chosen name does not run
        // this. A dropped choice does not come back when the name is typed out again; it has to be
        // picked anew.
        m_state.selectedCustomer = choiceShownAs(m_state.selectedCustomer, typed);
    });
    return m_customerPicker;
}

QLineEdit *AddSaleScreen::partyField() const
{
    return m_customerPicker->field();
}

std::optional<QString> AddSaleScreen::chosenPartyName() const
{
    if (!m_state.selectedCustomer)
        return std::nullopt;
    return m_state.selectedCustomer->partyName;
}

QWidget *AddSaleScreen::emptyLinesIcon(QWidget *parent)
{
    return iconLabel(SalesIcon::Cart, 48, theme::grey400, parent);
}

documents::InvoiceLineView AddSaleScreen::lineView(int index) const
{
    const SaleItemRow &line = m_state.lines.at(index);
    const QString dash = QStringLiteral("-");
    documents::InvoiceLineView view;
    view.name = line.itemName;
    // The business category decides what marks a line: with size variations, SKU and size share
    // one grey mark, otherwise batch and expiry get two, so that the expiry can be orange. A line
    // of size M without a SKU reads "SKU: -   Size: M".
    if (categoryTraits(AppGlobals::currentBusinessCategory).sizeVariations) {
        view.marks = { { QStringLiteral("SKU: ") + line.sku.value_or(dash) + QStringLiteral("   Size: ")
                + line.size.value_or(dash),
            ui::kGrey } };
    } else {
        const QString expiry = line.expiryDate ? QStringLiteral("Exp: ")
                + AppGlobals::batchExpiryMmYy(*line.expiryDate, QStringLiteral("No Expiry"))
                                               : QStringLiteral("No Expiry");
        view.marks = { { QStringLiteral("Batch: ") + line.batchNo.value_or(dash), ui::kGrey },
            { expiry, ui::kOrange } };
    }
    view.mrp = QStringLiteral("MRP: ₹") + fmt::fixedN(line.mrp, 2);
    view.unitPrice = QStringLiteral("₹") + fmt::fixedN(line.salePrice, 2) + QStringLiteral(" / unit");
    view.gstRate = line.gstRate;
    view.quantity = line.quantity;
    view.freeQuantity = line.freeQuantity;
    view.total = line.totalPrice;
    return view;
}

// ---------------------------------------------------------------- state

SaleTotals AddSaleScreen::totals() const
{
    return computeSaleTotals(m_state.lines, m_state.discount, m_state.billTaxPercent);
}

SaleBillDraft AddSaleScreen::draft() const
{
    SaleBillDraft d;
    fillDraft(d);
    d.saleId = m_saleId;
    // Text set by code does not fire textEdited, so the choice is checked against the field once
    // more and counts only while the field shows exactly that name. With "Cash" chosen and "Cash
    // 2" shown, the draft has no customer. Without a picker there is no text to compare, and the
    // held choice is used.
    d.customer = m_customerPicker ? choiceShownAs(m_state.selectedCustomer, m_customerPicker->text())
                                  : m_state.selectedCustomer;
    d.inputProblem = m_state.discountProblem;
    d.lines = m_state.lines;
    return d;
}

void AddSaleScreen::selectCustomer(const records::Party &customer)
{
    // State and text are set together, because draft() accepts the customer only when the two
    // agree. setText does not fire textEdited, so the handler that drops a choice stays quiet.
    m_state.selectedCustomer = customer;
    if (m_customerPicker)
        m_customerPicker->setText(customer.partyName);
}

// ---------------------------------------------------------------- loads

// The number or the stored invoice follows the settings.
QCoro::Task<void> AddSaleScreen::loadSettingsThenBill()
{
    // Kept in the coroutine's frame, this turns null if the screen is destroyed during a wait; no
    // member may be touched then.
    QPointer<AddSaleScreen> self(this);
    co_await loadBillSettings();
    if (!self)
        co_return;
    // The order matters: proposeBillNumber reads autoNumbering, and loadBillSettings writes over
    // the notes field, which would wipe out the notes of a bill loaded before it.
    if (m_saleId)
        co_await loadStored();
    else
        co_await proposeBillNumber();
}

QCoro::Task<void> AddSaleScreen::loadBillSettings()
{
    QPointer<AddSaleScreen> self(this);
    const QJsonObject settings = co_await BillSettingsService::loadSettings(AppGlobals::currentCompanyId);
    if (!self)
        co_return;
    using Settings = backend::columns::BillSettings;
    // Each switch is read with true as its fallback, so settings that lack the entry leave
    // numbering, HSN, discount and tax on.
    m_state.autoNumbering = settings::switchOr(settings, Settings::autoGenerateBillNo, true);
    m_state.includeHsn = settings::switchOr(settings, Settings::includeHsnSac, true);
    m_state.discountOn = settings::switchOr(settings, Settings::enableDiscount, true);
    m_state.billTaxOn = settings::switchOr(settings, Settings::enableTax, true);
    m_state.defaultNotes = records::optionalText(settings.value(Settings::defaultNotes))
                               .value_or(QStringLiteral("Thank you for your business!"));
    // The default is both the content and the hint, so a user who clears the notes still sees what
    // it was.
    notesField()->setPlainText(m_state.defaultNotes);
    notesField()->setPlaceholderText(m_state.defaultNotes);
    refreshTotals();
}

QCoro::Task<void> AddSaleScreen::proposeBillNumber()
{
    QPointer<AddSaleScreen> self(this);
    // With automatic numbering off no number is asked for, and the field starts empty for the user
    // to fill in.
    if (!m_state.autoNumbering) {
        numberField()->setText(QString());
        co_return;
    }
    const std::optional<documents::ProposedNumber> proposed
        = co_await BillSettingsService::proposeBillNumber(AppGlobals::currentCompanyId);
    if (!self)
        co_return;
    m_state.proposedNumber = proposed;
    numberField()->setText(proposed ? proposed->number : QString());
}

QCoro::Task<StoredSaleBill> AddSaleScreen::readBill()
{
    // m_saleId must be set here; loadSettingsThenBill takes the stored path only for a screen
    // opened with an id.
    return SaleEditorLoader::loadBill(*m_saleId);
}

void AddSaleScreen::showStoredParty(const StoredSaleBill &stored)
{
    m_state.selectedCustomer = stored.customer;
    m_customerPicker->setText(QString());
}

void AddSaleScreen::partiesRead()
{
    m_customerPicker->setCustomers(m_state.parties);
}

// ---------------------------------------------------------------- actions

QCoro::Task<void> AddSaleScreen::saveSaleBill(bool print)
{
    QPointer<AddSaleScreen> self(this);
    // The draft is taken once, before the first wait, so edits made during the save do not reach
    // the bill being stored.
    auto saving = saveThrough<SaleBillSaver>(draft());
    // Without an outcome there is nothing to print and the editor stays open.
    const std::optional<SaleSaveOutcome> outcome = co_await saving;
    if (!outcome || !self)
        co_return;
    // The printed copy shows the number stored, which may have moved on.
    numberField()->setText(outcome->billNumber);
    if (print) {
        // The bill is stored by now, so a failed PDF is only reported: the exception ends here and
        // finishSave still runs. generatePdf takes a fresh draft, which is why the number is set
        // before it.
        try {
            co_await generatePdf(outcome->balanceBefore);
        } catch (const std::exception &e) {
            if (stillShown(self))
                showSnackBar(this, QStringLiteral("Error: ") + errorText(e), SnackKind::Error);
        }
        if (!self)
            co_return;
    }
    finishSave();
}

QCoro::Task<QString> AddSaleScreen::stockWarning()
{
    return SaleBillSaver::stockWarning(draft());
}

QCoro::Task<void> AddSaleScreen::generatePdf(std::optional<Money> previousBal)
{
    // One draft serves both the check and the document, so what is validated is what gets printed.
    // A problem is shown as a warning and ends the export before the PDF is generated.
    const SaleBillDraft d = draft();
    if (const auto problem = SaleBillSaver::validate(d)) {
        showSnackBar(this, *problem, SnackKind::Warning);
        co_return;
    }
    co_await pdf::PdfGenerator::generateAndShareInvoicePdf(this,
        buildSaleInvoicePdfData(d, AppGlobals::currentBusinessCategory, m_state.includeHsn, previousBal));
}

QCoro::Task<void> AddSaleScreen::quickAddCustomer(QString typed)
{
    Navigator *nav = Navigator::current();
    if (!nav)
        co_return;
    auto *dialog = new QuickAddPartyDialog(typed.trimmed());
    // The dialog closes only once the party is written; a failure leaves it
    // open with what was typed and the message.
    connect(dialog, &QuickAddPartyDialog::addRequested, this,
        [this, open = QPointer<QuickAddPartyDialog>(dialog)] { addFromQuickAddDialog(open); });
    co_await nav->showDialog(dialog);
}

QCoro::Task<void> AddSaleScreen::addFromQuickAddDialog(QPointer<QuickAddPartyDialog> dialog)
{
    // A blank name is ignored without a message, and the dialog stays open.
    if (!dialog || dialog->partyName().trimmed().isEmpty())
        co_return;
    dialog->setBusy(true);
    dialog->showProblem(QString());
    QString problem;
    // The address of problem stays valid across the wait, because the variable lives in this
    // coroutine's frame, which outlasts the task it awaits.
    QCoro::Task<bool> adding
        = finishQuickAdd(dialog->partyName(), dialog->partyType(), dialog->balanceText(), &problem);
    const bool added = co_await adding;
    if (!dialog)
        co_return;
    // Busy is lifted after a failure too, so the user can correct the entry and try again.
    dialog->setBusy(false);
    if (added)
        dialog->accept();
    else
        dialog->showProblem(problem);
}

QCoro::Task<bool> AddSaleScreen::finishQuickAdd(
    QString name, QString partyType, QString balanceText, QString *problem)
{
    QPointer<AddSaleScreen> self(this);
    const QString trimmed = name.trimmed();
    QString failure;
    try {
        // The balance is read before the insert, so an amount that cannot be read never leaves a
        // party behind.
        const MoneyReading balance = PartyQuickAdd::openingBalance(partyType, balanceText);
        if (!balance.ok()) {
            failure = balance.error; // nothing added
        } else {
            QCoro::Task<records::Party> inserting
                = PartyQuickAdd::insert(AppGlobals::currentCompanyId, trimmed, partyType, *balance.value);
            const records::Party added = co_await inserting;
            // The party is already written at this point, so the answer is true even though the
            // screen is gone.
            if (!self)
                co_return true;
            QCoro::Task<void> loading = loadParties(kCustomerRole);
            co_await loading;
            if (!stillShown(self))
                co_return true;
            // Selected whatever its type: a new supplier is billed all the same.
            selectCustomer(added);
            showSnackBar(this, PartyQuickAdd::successText(partyType, trimmed), SnackKind::Success);
            co_return true;
        }
    } catch (const std::exception &e) {
        failure = QStringLiteral("Error adding party: ") + errorText(e);
    }
    // Reached by an unreadable balance and by an exception alike. problem is null by default, and
    // the snack bar is then the only report.
    if (problem)
        *problem = failure;
    if (stillShown(self))
        showSnackBar(this, failure, SnackKind::Error);
    co_return false;
}

void AddSaleScreen::addRequested()
{
    // Names the sheet and the signal that brings the new line back; opening it is left to the base
    // class.
    openNewLineSheet<ItemSelectorSheet>(&ItemSelectorSheet::lineAdded);
}

void AddSaleScreen::editRequested(int index)
{
    openLineSheet<LineEditorSheet>(index, &LineEditorSheet::lineUpdated);
}

} // namespace sorvik::sales
