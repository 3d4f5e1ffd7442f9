#include "features/sales/invoice/add_sale_screen.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/schema/settings_columns.h"
#include "backend/schema/text_lengths.h"
#include "backend/signed_in_user.h"
#include "core/app_globals.h"
#include "core/bill_settings_service.h"
#include "core/business_category.h"
#include "core/debug_log.h"
#include "core/documents/document_number_fields.h"
#include "core/documents/stock_shortfalls.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "features/sales/common/sales_icons.h"
#include "features/sales/invoice/customer_picker.h"
#include "features/sales/invoice/customer_picker_logic.h"
#include "features/sales/invoice/item_selector_sheet.h"
#include "features/sales/invoice/line_editor_sheet.h"
#include "features/sales/invoice/party_quick_add.h"
#include "features/sales/invoice/quick_add_party_dialog.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "features/sales/invoice/sale_editor_loader.h"
#include "features/sales/invoice/sale_invoice_printer.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/leave_guard.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/select_on_focus.h"
#include "shared/desktop/shown_as_written.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <cmath>
#include <memory>

namespace sorvik::sales {

namespace {

void closeScreen(QWidget *screen, const QVariant &result = {})
{
    if (Navigator *nav = Navigator::current())
        nav->pop(screen, result);
}

bool flag(const QJsonObject &settings, const QString &key)
{
    const QJsonValue v = settings.value(key);
    return v.isBool() ? v.toBool() : true;
}

const documents::DocumentEditorLook kInvoiceLook { "salesBar", "salesContent", "salesBottomBar",
    "saleGrandTotal", false, ui::kRed };

} // namespace

AddSaleScreen::AddSaleScreen(std::optional<QString> saleId, QWidget *parent)
    : DocumentEditorFrame(kInvoiceLook, parent)
    , m_saleId(std::move(saleId))
{
    setObjectName(QStringLiteral("addSaleScreen"));
    const QString action = m_saleId ? QStringLiteral("edit") : QStringLiteral("create");
    m_denied = !StaffPermissions::hasAccess(QStringLiteral("sales"), action);
    if (m_denied) {
        buildDenied(buildBar(false),
            QStringLiteral("You don't have permission to ") + action + QStringLiteral(" sales."));
        return;
    }
    buildEditor();
    installFocusRelease(this);
    guardLines([this] { return m_lineWork.unsaved(m_saleId.has_value(), m_state.lines.size()); });
    initState();
}

// ---------------------------------------------------------------- layout

QWidget *AddSaleScreen::buildBar(bool withPdfAction)
{
    QToolButton *pdf = nullptr;
    if (withPdfAction) {
        pdf = new QToolButton;
        pdf->setObjectName(QStringLiteral("exportPdfButton"));
        pdf->setIcon(salesIcon(SalesIcon::Pdf, ui::kRed));
        pdf->setIconSize(QSize(22, 22));
        pdf->setToolTip(QStringLiteral("Export as PDF"));
        connect(pdf, &QToolButton::clicked, this, [this] { generatePdf(std::nullopt); });
    }
    return DocumentEditorFrame::buildBar(
        m_saleId ? QStringLiteral("Edit Invoice") : QStringLiteral("New Sale Invoice"), pdf);
}

void AddSaleScreen::buildEditor()
{
    buildBody(buildBar(true), { buildCustomerCard(), buildItemsCard(), buildTotalsCard() }, buildBottomBar());
    refreshDate();
    refreshLines();
    refreshBusy();
}

QWidget *AddSaleScreen::buildCustomerCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = ui::makeCard(QStringLiteral("BILL TO (CUSTOMER)"), &layout, this);

    m_customerPicker = new CustomerPicker(card);
    connect(m_customerPicker, &CustomerPicker::customerChosen, this,
        qOverload<const QJsonObject &>(&AddSaleScreen::selectCustomer));
    connect(m_customerPicker, &CustomerPicker::quickAddRequested, this,
        [this](const QString &typed) { quickAddCustomer(typed); });
    // Typing after a choice drops it: the field then holds a search again.
    connect(m_customerPicker->field(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        m_state.selectedCustomer = choiceShownAs(m_state.selectedCustomer, typed);
    });
    layout->addWidget(m_customerPicker);

    auto *row = new QHBoxLayout;
    m_billNumber = new QLineEdit(card);
    m_billNumber->setObjectName(QStringLiteral("invoiceNumberField"));
    m_billNumber->setMaxLength(int(backend::schema::kNumberLength));
    row->addWidget(ui::labeled(QStringLiteral("INVOICE NO."), m_billNumber, card), 1);
    m_dateButton = new QPushButton(card);
    m_dateButton->setObjectName(QStringLiteral("billDateButton"));
    m_dateButton->setIcon(salesIcon(SalesIcon::Calendar));
    m_dateButton->setLayoutDirection(Qt::RightToLeft); // the icon after the date
    connect(m_dateButton, &QPushButton::clicked, this, [this] { selectDate(); });
    row->addWidget(ui::labeled(QStringLiteral("DATE"), m_dateButton, card), 1);
    layout->addLayout(row);
    return card;
}

QWidget *AddSaleScreen::buildItemsCard()
{
    auto *add = new QPushButton(QStringLiteral("Add Product"));
    add->setObjectName(QStringLiteral("addProductButton"));
    theme::setRole(add, "addSaleScreenAdd");
    connect(add, &QPushButton::clicked, this, [this] { showItemSelectorModal(); });
    return buildLinesCard(QStringLiteral("Invoice Items"), add);
}

QWidget *AddSaleScreen::buildTotalsCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = ui::makeCard(QStringLiteral("TOTALS & NOTES"), &layout, this);

    auto *inputs = new QHBoxLayout;
    m_billTax = new QComboBox(card);
    m_billTax->setObjectName(QStringLiteral("billTaxChoice"));
    fillGstChoices(m_billTax, Decimal(), true);
    connect(m_billTax, &QComboBox::activated, this, [this] {
        m_state.billTaxPercent = chosenRate(m_billTax);
        refreshTotals();
    });
    m_billTaxBox = ui::labeled(QStringLiteral("Global Bill Tax"), m_billTax, card);
    inputs->addWidget(m_billTaxBox, 1);

    m_discountField = new QLineEdit(card);
    m_discountField->setObjectName(QStringLiteral("discountField"));
    m_discountField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ui::selectAllOnFocus(m_discountField);
    connect(m_discountField, &QLineEdit::textChanged, this, [this](const QString &text) {
        const MoneyReading typed = readMoney(text, documents::discountField());
        m_state.discount = typed.value.value_or(Money());
        m_state.discountProblem = typed.error; // refused at "Save": never saved as 0
        refreshTotals();
    });
    m_discountBox = ui::labeled(
        QStringLiteral("Discount (₹)"), ui::prefixed(QStringLiteral("₹ "), m_discountField, card), card);
    inputs->addWidget(m_discountBox, 1);
    layout->addLayout(inputs);
    buildTotalsBlock(card, layout, QStringLiteral("Notes / Terms"));
    notesField()->setPlaceholderText(m_state.defaultNotes);
    return card;
}

QWidget *AddSaleScreen::buildBottomBar()
{
    m_save = new QPushButton(QStringLiteral("Save"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_savePrint = new QPushButton(ui::shownAsWritten(QStringLiteral("Save & Print")));
    m_savePrint->setObjectName(QStringLiteral("savePrintButton"));
    theme::setRole(m_savePrint, "saleSavePrint");
    theme::setRole(m_save, "addSaleScreenSave");
    connect(m_save, &QPushButton::clicked, this, [this] { saveSaleBill(false); });
    connect(m_savePrint, &QPushButton::clicked, this, [this] { saveSaleBill(true); });
    return buildSaveBar({ m_save, m_savePrint }, 0);
}

QWidget *AddSaleScreen::lineBlock(int index, const SaleItemRow &line)
{
    auto *block = new QFrame(linesBox());
    block->setObjectName(QStringLiteral("saleLine"));
    theme::setRole(block, "saleLine");
    auto *layout = new QHBoxLayout(block);
    auto *info = new QVBoxLayout;
    const QString dash = QStringLiteral("-");

    // A long name is cut to the line's width (the full name is the tooltip),
    // so the price, the buttons and the totals stay in the window.
    auto *name = new ElidedLabel(line.itemName, block);
    name->setObjectName(QStringLiteral("saleLineName"));
    theme::setRole(name, "strong");
    info->addWidget(name);
    if (categoryTraits(AppGlobals::currentBusinessCategory).sizeVariations) {
        info->addWidget(ui::coloured(QStringLiteral("SKU: ") + line.sku.value_or(dash)
                + QStringLiteral("   Size: ") + line.size.value_or(dash),
            ui::kGrey, false, block));
    } else {
        auto *batchRow = new QHBoxLayout;
        batchRow->addWidget(
            ui::coloured(QStringLiteral("Batch: ") + line.batchNo.value_or(dash), ui::kGrey, false, block));
        const QString expiry = line.expiryDate ? QStringLiteral("Exp: ")
                + AppGlobals::batchExpiryMmYy(*line.expiryDate, QStringLiteral("No Expiry"))
                                               : QStringLiteral("No Expiry");
        batchRow->addWidget(ui::coloured(expiry, ui::kOrange, false, block));
        batchRow->addStretch();
        info->addLayout(batchRow);
    }
    info->addWidget(
        ui::coloured(QStringLiteral("MRP: ₹") + fmt::fixedN(line.mrp, 2), ui::kGrey, false, block));
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(
        new QLabel(QStringLiteral("₹") + fmt::fixedN(line.salePrice, 2) + QStringLiteral(" / unit"), block));
    if (line.gstRate > Decimal())
        priceRow->addWidget(
            ui::chip(QStringLiteral("+ ") + fmt::plainDecimal(line.gstRate) + QStringLiteral("% GST"),
                ui::kGreen, block));
    priceRow->addStretch();
    info->addLayout(priceRow);
    info->addWidget(ui::coloured(QStringLiteral("Qty: ") + fmt::plainDecimal(line.quantity)
            + QStringLiteral(" Paid + ") + fmt::plainDecimal(line.freeQuantity) + QStringLiteral(" Free"),
        ui::kGrey, false, block));
    layout->addLayout(info, 1);

    auto *total = new QLabel(QStringLiteral("₹") + fmt::fixed2(line.totalPrice), block);
    theme::setRole(total, "strong");
    layout->addWidget(total);
    auto *edit = new QToolButton(block);
    edit->setText(QStringLiteral("✎"));
    edit->setToolTip(QStringLiteral("Edit"));
    connect(edit, &QToolButton::clicked, this, [this, index] { editItemRow(index); });
    layout->addWidget(edit);
    auto *remove = new QToolButton(block);
    remove->setIcon(salesIcon(SalesIcon::Trash, ui::kRed));
    remove->setToolTip(QStringLiteral("Delete"));
    connect(remove, &QToolButton::clicked, this, [this, index] { deleteItemRow(index); });
    layout->addWidget(remove);
    return block;
}

// ---------------------------------------------------------------- refresh

void AddSaleScreen::refreshLines()
{
    showLines(
        int(m_state.lines.size()), [this](int i) { return lineBlock(i, m_state.lines.at(i)); },
        [this] {
            auto *empty = new QWidget(linesBox());
            auto *layout = new QVBoxLayout(empty);
            layout->addWidget(iconLabel(SalesIcon::Cart, 48, theme::grey400, empty), 0, Qt::AlignHCenter);
            for (const QString &text :
                { QStringLiteral("No items yet"), QStringLiteral("Add products to create the invoice") }) {
                auto *label = ui::coloured(text, ui::kGrey, text == QLatin1String("No items yet"), empty);
                label->setAlignment(Qt::AlignCenter);
                layout->addWidget(label);
            }
            return empty;
        });
    refreshTotals();
}

void AddSaleScreen::refreshTotals()
{
    if (!m_billTax)
        return;
    const SaleTotals t = totals();
    showTotals(
        documents::editorTotalRows(t, m_state.billTaxPercent, QStringLiteral("Discount")), t.grandTotal);

    m_billTaxBox->setVisible(m_state.billTaxInputShown);
    m_discountBox->setVisible(m_state.discountInputShown);
    selectRate(m_billTax, m_state.billTaxPercent);
    // A selected customer always shows in an emptied field.
    if (m_state.selectedCustomer && m_customerPicker->text().isEmpty())
        m_customerPicker->setText(m_state.selectedCustomer->partyName);
}

void AddSaleScreen::refreshBusy()
{
    if (!m_save)
        return;
    m_save->setEnabled(!m_state.busy);
    m_savePrint->setEnabled(!m_state.busy);
    m_save->setText(m_state.busy ? QStringLiteral("Saving…") : QStringLiteral("Save"));
}

void AddSaleScreen::refreshDate()
{
    m_dateButton->setText(m_state.billDate.toString(QStringLiteral("dd/MM/yyyy")));
}

// ---------------------------------------------------------------- state

SaleTotals AddSaleScreen::totals() const
{
    return computeSaleTotals(m_state.lines, m_state.discount, m_state.billTaxPercent);
}

SaleBillDraft AddSaleScreen::draft() const
{
    SaleBillDraft d;
    d.saleId = m_saleId;
    d.companyId = AppGlobals::currentCompanyId;
    const std::optional<records::Party> customer = m_customerPicker
        ? choiceShownAs(m_state.selectedCustomer, m_customerPicker->text())
        : m_state.selectedCustomer;
    if (customer)
        d.customer = draftCustomer(*customer);
    d.billNumber = m_billNumber ? m_billNumber->text() : QString();
    d.proposedNumber = m_state.proposedNumber;
    d.billDate = m_state.billDate;
    d.discount = m_state.discount;
    d.inputProblem = m_state.discountProblem;
    d.billTaxPercent = m_state.billTaxPercent;
    d.notes = notesField() ? notesField()->toPlainText() : QString();
    d.lines = m_state.lines;
    return d;
}

void AddSaleScreen::appendLine(const SaleItemRow &line)
{
    m_state.lines.append(line);
    m_lineWork.edited();
    refreshLines();
}

void AddSaleScreen::replaceLine(int index, const SaleItemRow &line)
{
    if (index < 0 || index >= m_state.lines.size())
        return;
    m_state.lines[index] = line;
    m_lineWork.edited();
    refreshLines();
}

void AddSaleScreen::deleteItemRow(int index)
{
    if (index < 0 || index >= m_state.lines.size())
        return;
    m_state.lines.removeAt(index);
    m_lineWork.edited();
    refreshLines();
}

void AddSaleScreen::selectCustomer(const records::Party &customer)
{
    m_state.selectedCustomer = customer;
    if (m_customerPicker)
        m_customerPicker->setText(customer.partyName);
}

void AddSaleScreen::selectCustomer(const QJsonObject &row)
{
    selectCustomer(records::Party::fromRecord(row));
}

// ---------------------------------------------------------------- loads

void AddSaleScreen::initState()
{
    expectLoads(2);
    // The picker's catalogue is read once the editor has what it shows, so
    // the opening reads never queue behind it.
    connect(
        this, &DocumentEditorFrame::loaded, this, [this] { prefetchItems(); }, Qt::SingleShotConnection);
    // Each load runs on its own; the number or the stored invoice follows the settings.
    [](QPointer<AddSaleScreen> self) -> QCoro::Task<void> {
        co_await self->loadBillSettings();
        if (!self)
            co_return;
        if (self->m_saleId)
            co_await self->loadBillForEdit();
        else
            co_await self->proposeBillNumber();
        if (self)
            self->markLoadDone();
    }(QPointer<AddSaleScreen>(this));
    [](QPointer<AddSaleScreen> self) -> QCoro::Task<void> {
        co_await self->loadCustomers();
        if (self)
            self->markLoadDone();
    }(QPointer<AddSaleScreen>(this));
}

QCoro::Task<void> AddSaleScreen::loadBillSettings()
{
    QPointer<AddSaleScreen> self(this);
    const QJsonObject settings = co_await BillSettingsService::loadSettings();
    if (!self)
        co_return;
    using Settings = backend::columns::BillSettings;
    m_state.autoNumbering = flag(settings, Settings::autoGenerateBillNo);
    m_state.includeHsn = flag(settings, Settings::includeHsnSac);
    m_state.discountInputShown = flag(settings, Settings::enableDiscount);
    m_state.billTaxInputShown = flag(settings, Settings::enableTax);
    m_state.defaultNotes = records::optionalText(settings.value(Settings::defaultNotes))
                               .value_or(QStringLiteral("Thank you for your business!"));
    notesField()->setPlainText(m_state.defaultNotes);
    notesField()->setPlaceholderText(m_state.defaultNotes);
    refreshTotals();
}

QCoro::Task<void> AddSaleScreen::proposeBillNumber()
{
    QPointer<AddSaleScreen> self(this);
    if (!m_state.autoNumbering) {
        m_billNumber->setText(QString());
        co_return;
    }
    const std::optional<documents::ProposedNumber> proposed
        = co_await BillSettingsService::proposeBillNumber();
    if (!self)
        co_return;
    m_state.proposedNumber = proposed;
    m_billNumber->setText(proposed ? proposed->number : QString());
}

QCoro::Task<void> AddSaleScreen::loadBillForEdit()
{
    if (!m_saleId)
        co_return;
    QPointer<AddSaleScreen> self(this);
    m_state.busy = true;
    refreshBusy();
    try {
        const StoredSaleBill stored = co_await SaleEditorLoader::loadBill(*m_saleId);
        if (self) {
            if (stored.customer)
                m_state.selectedCustomer = records::Party::fromRecord(*stored.customer);
            else
                m_state.selectedCustomer.reset();
            m_billNumber->setText(stored.billNumber);
            m_state.billDate = stored.billDate;
            m_state.discount = stored.discount;
            m_discountField->setText(stored.discount > Money() ? fmt::fixed2(stored.discount) : QString());
            m_state.discount = stored.discount; // the field's echo must not round it
            m_state.billTaxPercent = stored.billTaxPercent;
            notesField()->setPlainText(stored.notes);
            m_state.lines = stored.lines;
            m_customerPicker->setText(QString());
            refreshDate();
            refreshLines();
        }
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error loading bill: "), errorText(e));
        if (stillShown(self))
            showSnackBar(this, QStringLiteral("Error loading invoice: ") + errorText(e), SnackKind::Error);
    }
    if (self) {
        m_state.busy = false;
        refreshBusy();
    }
}

QCoro::Task<void> AddSaleScreen::loadCustomers()
{
    QPointer<AddSaleScreen> self(this);
    try {
        const QList<QJsonObject> rows
            = co_await SaleEditorLoader::fetchCustomers(AppGlobals::currentCompanyId);
        if (!self)
            co_return;
        m_customerPicker->setCustomers(rows);
        QList<records::Party> customers;
        customers.reserve(rows.size());
        for (const QJsonObject &row : rows)
            customers.append(records::Party::fromRecord(row));
        m_state.customers = customers;
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error fetching customers: "), errorText(e));
    }
}

QCoro::Task<void> AddSaleScreen::prefetchItems()
{
    const std::optional<QString> company = AppGlobals::currentCompanyId;
    if (!company)
        co_return;
    QPointer<AddSaleScreen> self(this);
    try {
        const QList<QJsonObject> rows = co_await SaleEditorLoader::fetchItems(*company);
        if (self) {
            m_state.items = rows;
            m_itemsRead = true;
        }
    } catch (const std::exception &e) {
        logError(QStringLiteral("Items prefetch error: "), errorText(e));
    }
}

// ---------------------------------------------------------------- actions

QCoro::Task<void> AddSaleScreen::saveSaleBill(bool print)
{
    SaleBillDraft d = draft();
    if (const auto problem = SaleBillSaver::validate(d)) {
        showSnackBar(this, *problem, SnackKind::Warning);
        co_return;
    }
    d.userId = backend::signedInUserId();

    QPointer<AddSaleScreen> self(this);
    m_state.busy = true;
    refreshBusy();
    auto warningTask = SaleBillSaver::stockWarning(d);
    const QString warning = co_await documents::stockWarningBeforeSave(std::move(warningTask));
    if (!stillShown(self))
        co_return;
    if (!warning.isEmpty())
        showSnackBar(this, warning, SnackKind::Warning);
    std::optional<SaleSaveOutcome> outcome;
    QString error;
    try {
        outcome = co_await SaleBillSaver::save(d);
    } catch (const std::exception &e) {
        error = errorText(e); // any failure, not only the backend's
    }
    if (!stillShown(self))
        co_return;
    if (!outcome) {
        showSnackBar(this, QStringLiteral("Error: ") + error, SnackKind::Error);
        m_state.busy = false;
        refreshBusy();
        co_return;
    }
    showSnackBar(this, outcome->message, SnackKind::Success);
    // The printed copy shows the number stored, which may have moved on.
    m_billNumber->setText(outcome->billNumber);
    if (print) {
        try {
            co_await generatePdf(outcome->balanceBefore);
        } catch (const std::exception &e) {
            if (stillShown(self))
                showSnackBar(this, QStringLiteral("Error: ") + errorText(e), SnackKind::Error);
        }
        if (!self)
            co_return;
    }
    m_state.busy = false;
    refreshBusy();
    closeScreen(this, true);
}

QCoro::Task<void> AddSaleScreen::generatePdf(std::optional<Money> previousBal)
{
    const SaleBillDraft d = draft();
    if (const auto problem = SaleBillSaver::validate(d)) {
        showSnackBar(this, *problem, SnackKind::Warning);
        co_return;
    }
    co_await printSaleInvoice(this,
        buildSaleInvoicePdfData(d, AppGlobals::currentBusinessCategory, m_state.includeHsn, previousBal));
}

QCoro::Task<void> AddSaleScreen::selectDate()
{
    QPointer<AddSaleScreen> self(this);
    const std::optional<QDateTime> picked = co_await pickBillDate(m_state.billDate.date());
    if (!self || !picked)
        co_return;
    m_state.billDate = *picked;
    refreshDate();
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
    if (!dialog || dialog->partyName().trimmed().isEmpty())
        co_return;
    dialog->setBusy(true);
    dialog->showProblem(QString());
    QString problem;
    QCoro::Task<bool> adding
        = finishQuickAdd(dialog->partyName(), dialog->partyType(), dialog->balanceText(), &problem);
    const bool added = co_await adding;
    if (!dialog)
        co_return;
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
        const MoneyReading balance = PartyQuickAdd::openingBalance(partyType, balanceText);
        if (!balance.ok()) {
            failure = balance.error; // nothing added
        } else {
            QCoro::Task<QJsonObject> inserting
                = PartyQuickAdd::insert(AppGlobals::currentCompanyId, trimmed, partyType, *balance.value);
            const QJsonObject added = co_await inserting;
            if (!self)
                co_return true;
            QCoro::Task<void> loading = loadCustomers();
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
    if (problem)
        *problem = failure;
    if (stillShown(self))
        showSnackBar(this, failure, SnackKind::Error);
    co_return false;
}

QCoro::Task<void> AddSaleScreen::showItemSelectorModal()
{
    QPointer<AddSaleScreen> self(this);
    if (!m_itemsRead) {
        QCoro::Task<void> reading = prefetchItems();
        co_await reading;
        if (!self)
            co_return;
    }
    const QList<QJsonObject> searchList = m_state.items;
    prefetchItems(); // renews the list for the next opening, not this one
    Navigator *nav = Navigator::current();
    if (!stillShown(self) || !nav)
        co_return;
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    auto *sheet = new ItemSelectorSheet(searchList, AppGlobals::currentBusinessCategory);
    connect(sheet, &ItemSelectorSheet::lineAdded, this, &AddSaleScreen::appendLine);
    connect(sheet, &ItemSelectorSheet::closeRequested, sheet, [sheet] { closeScreen(sheet); });
    co_await nav->showBottomSheet(sheet);
}

QCoro::Task<void> AddSaleScreen::editItemRow(int index)
{
    Navigator *nav = Navigator::current();
    if (!nav || index < 0 || index >= m_state.lines.size())
        co_return;
    auto *sheet = new LineEditorSheet(m_state.lines.at(index), AppGlobals::currentBusinessCategory);
    connect(sheet, &LineEditorSheet::lineUpdated, this,
        [this, index](const SaleItemRow &line) { replaceLine(index, line); });
    connect(sheet, &LineEditorSheet::closeRequested, sheet, [sheet] { closeScreen(sheet); });
    co_await nav->showBottomSheet(sheet);
}

} // namespace sorvik::sales
