#include "core/documents/document_number_fields.h"

#include "backend/schema/text_lengths.h"
#include "core/error_text.h"
#include "core/records/record_fields.h"
#include "features/sales/returns/credit_note_accent.h"
#include "features/sales/returns/sales_return_editor_screen.h"
#include "shared/desktop/access_denied_page.h"

#include "backend/backend_error.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "core/staff_permissions.h"
#include "features/sales/returns/sales_return_loader.h"
#include "features/sales/returns/sales_return_pdf.h"
#include "features/sales/returns/sales_return_saver.h"
#include "features/sales/returns/sales_return_sheets.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/leave_guard.h"
#include "shared/desktop/loader_parts.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/shown_as_written.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::sales {

namespace {

QWidget *totalsRow(const QString &label, QLabel **value, QLabel **labelOut = nullptr)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *name = new QLabel(label);
    layout->addWidget(name);
    layout->addStretch(1);
    *value = new QLabel;
    layout->addWidget(*value);
    if (labelOut)
        *labelOut = name;
    return row;
}

// One line of the note: a flat button (a click opens the line editor) with
// the line's texts and a delete symbol.
QPushButton *makeLineTile(const SalesReturnLine &line, QToolButton **remove)
{
    auto *tile = new QPushButton;
    tile->setObjectName(QStringLiteral("returnLineTile"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setMinimumHeight(64);
    theme::setRole(tile, "returnLineTile");
    auto *row = new QHBoxLayout(tile);
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(line.itemName);
    name->setObjectName(QStringLiteral("lineName"));
    theme::setRole(name, "saleDetailScreenName");
    texts->addWidget(name);
    QString details = QStringLiteral("Batch: ") + line.batchNo + QStringLiteral(" · Qty: ")
        + fmt::plainDecimal(line.quantity) + QStringLiteral(" · ") + fmt::rupeesPrice(line.salePrice);
    if (line.gstRate > Decimal())
        details += QStringLiteral(" · GST: ") + fmt::plainDecimal(line.gstRate) + QStringLiteral("%");
    auto *detailLabel = new QLabel(details);
    detailLabel->setObjectName(QStringLiteral("lineDetails"));
    theme::setRole(detailLabel, "saleDetailScreenDetails");
    texts->addWidget(detailLabel);
    row->addLayout(texts, 1);
    auto *amount = new QLabel(fmt::rupees2(line.totalPrice));
    amount->setObjectName(QStringLiteral("lineAmount"));
    theme::setRole(amount, "saleDetailScreenName");
    row->addWidget(amount);
    *remove = new QToolButton;
    (*remove)->setObjectName(QStringLiteral("removeLineButton"));
    (*remove)->setIcon(QIcon(QStringLiteral(":/images/sales_icon_delete.svg")));
    (*remove)->setToolTip(QStringLiteral("Remove"));
    (*remove)->setAutoRaise(true);
    row->addWidget(*remove);
    return tile;
}

} // namespace

AddSalesReturnScreen::AddSalesReturnScreen(std::optional<QString> returnId, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AddSalesReturnScreen"));
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "addSalesReturnScreen");
    m_draft.returnId = returnId;
    m_draft.returnDate = QDateTime::currentDateTime();
    const QString action = returnId ? QStringLiteral("edit") : QStringLiteral("create");
    m_denied = !StaffPermissions::hasAccess(QStringLiteral("sales"), action);
    if (m_denied) {
        buildDenied();
        return;
    }
    buildEditor();
    guardLeaving(
        this, [this] { return m_lineWork.unsaved(m_draft.returnId.has_value(), m_draft.lines.size()); });
    m_pendingLoads = 3;
    if (returnId)
        loadReturnForEdit();
    else
        proposeNumber();
    fetchCustomers();
    prefetchItems();
}

void AddSalesReturnScreen::buildDenied()
{
    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(
        m_draft.returnId ? QStringLiteral("Edit Sales Return") : QStringLiteral("Sales Return"),
        QStringLiteral("Credit Note"), &back);
    connect(back, &QToolButton::clicked, this, [this] { leaveScreen(this); });
    const QString reason = QStringLiteral("You don't have permission to ")
        + (m_draft.returnId ? QStringLiteral("edit") : QStringLiteral("create")) + QStringLiteral(" sales.");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AccessDeniedPage(bar, reason));
}

void AddSalesReturnScreen::buildEditor()
{
    const bool editing = m_draft.returnId.has_value();
    const QString saveText = editing ? QStringLiteral("UPDATE") : QStringLiteral("SAVE");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolButton *back = nullptr;
    QWidget *bar
        = ui::makeTitleBar(editing ? QStringLiteral("Edit Sales Return") : QStringLiteral("Sales Return"),
            QStringLiteral("Credit Note"), &back);
    connect(back, &QToolButton::clicked, this, [this] { leaveScreen(this); });
    auto *barSpinner = new ArcSpinner(18, QColor(kCreditNoteAccent), 1000);
    bar->layout()->addWidget(barSpinner);
    m_busyControls << barSpinner;
    auto *printButton = new QToolButton;
    printButton->setObjectName(QStringLiteral("barPrintButton"));
    printButton->setIcon(QIcon(QStringLiteral(":/images/sales_icon_print.svg")));
    printButton->setIconSize(QSize(22, 22));
    printButton->setToolTip(QStringLiteral("Save & Print"));
    printButton->setAutoRaise(true);
    bar->layout()->addWidget(printButton);
    QPushButton *barSave = ui::makeFilledButton(saveText, kCreditNoteAccent, QStringLiteral("barSaveButton"));
    bar->layout()->addWidget(barSave);
    m_saveControls << printButton << barSave;
    connect(printButton, &QToolButton::clicked, this, [this] { saveReturn(true); });
    connect(barSave, &QPushButton::clicked, this, [this] { saveReturn(false); });
    layout->addWidget(bar);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *content = new QVBoxLayout(page);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(10);

    auto *banner = new QLabel(QStringLiteral(
        "A credit note reverses a sale. Stock is added back and customer balance is reduced."));
    banner->setWordWrap(true);
    theme::setRole(banner, "salesReturnEditorScreenBanner");
    content->addWidget(banner);

    auto *numberRow = new QHBoxLayout;
    m_number = new QLineEdit(m_draft.returnNumber);
    m_number->setObjectName(QStringLiteral("returnNumberField"));
    m_number->setMaxLength(int(backend::schema::kNumberLength));
    m_number->setPlaceholderText(QStringLiteral("Return No."));
    m_number->setMinimumHeight(40);
    numberRow->addWidget(m_number, 2);
    connect(m_number, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_draft.returnNumber = text; });
    m_dateButton = new QPushButton;
    m_dateButton->setObjectName(QStringLiteral("returnDateButton"));
    m_dateButton->setMinimumHeight(40);
    numberRow->addWidget(m_dateButton, 1);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { selectDate(); });
    content->addLayout(numberRow);

    m_customerBox = new QComboBox;
    m_customerBox->setObjectName(QStringLiteral("customerDropdown"));
    m_customerBox->setPlaceholderText(QStringLiteral("Select Customer"));
    m_customerBox->setMinimumHeight(40);
    content->addWidget(m_customerBox);
    connect(m_customerBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_customers.size())
            m_draft.customer = m_customers.at(index);
    });

    auto *itemsRow = new QHBoxLayout;
    itemsRow->addWidget(ui::makeSectionLabel(QStringLiteral("RETURN ITEMS")));
    itemsRow->addStretch(1);
    QPushButton *addItem = ui::makeFilledButton(
        QStringLiteral("Add Item"), kCreditNoteAccent, QStringLiteral("addItemButton"));
    itemsRow->addWidget(addItem);
    connect(addItem, &QPushButton::clicked, this, [this] { showItemSelectorModal(); });
    content->addLayout(itemsRow);

    auto *linesBox = new QWidget;
    m_linesLayout = new QVBoxLayout(linesBox);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    content->addWidget(linesBox);

    m_totalsSection = buildTotalsSection();
    content->addWidget(m_totalsSection);

    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setPlaceholderText(QStringLiteral("Notes (optional)"));
    m_notes->setFixedHeight(QFontMetrics(m_notes->font()).lineSpacing() * 3 + 16);
    content->addWidget(m_notes);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_draft.notes = m_notes->toPlainText(); });

    auto *bottom = new QHBoxLayout;
    auto *bottomSpinner = new ArcSpinner(28, QColor(kCreditNoteAccent), 1000);
    bottom->addWidget(bottomSpinner, 1, Qt::AlignHCenter);
    m_busyControls << bottomSpinner;
    auto *save = new QPushButton(saveText);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setMinimumHeight(44);
    theme::setRole(save, "creditNoteOutlineButton");
    QPushButton *savePrint = ui::makeFilledButton(ui::shownAsWritten(QStringLiteral("SAVE & PRINT")),
        kCreditNoteAccent, QStringLiteral("savePrintButton"));
    savePrint->setMinimumHeight(44);
    bottom->addWidget(save, 1);
    bottom->addWidget(savePrint, 1);
    m_saveControls << save << savePrint;
    connect(save, &QPushButton::clicked, this, [this] { saveReturn(false); });
    connect(savePrint, &QPushButton::clicked, this, [this] { saveReturn(true); });
    content->addLayout(bottom);
    content->addStretch(1);

    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
    installFocusRelease(this);

    refreshDate();
    refreshLines();
    setBusy(false);
}

QWidget *AddSalesReturnScreen::buildTotalsSection()
{
    QWidget *card = ui::makeRoundedCard();
    auto *layout = new QVBoxLayout(card);
    auto *inputs = new QHBoxLayout;
    auto *discountColumn = new QVBoxLayout;
    discountColumn->addWidget(new QLabel(QStringLiteral("Discount (₹)")));
    m_discount = new QLineEdit;
    m_discount->setObjectName(QStringLiteral("discountField"));
    m_discount->setPlaceholderText(QStringLiteral("Discount (₹)"));
    discountColumn->addWidget(m_discount);
    inputs->addLayout(discountColumn);
    auto *gstColumn = new QVBoxLayout;
    gstColumn->addWidget(new QLabel(QStringLiteral("Global GST")));
    m_globalGst = new QComboBox;
    m_globalGst->setObjectName(QStringLiteral("globalGstDropdown"));
    addRateChoices(m_globalGst, salesReturnGstRates(), QStringLiteral("None"));
    gstColumn->addWidget(m_globalGst);
    inputs->addLayout(gstColumn);
    layout->addLayout(inputs);
    connect(m_discount, &QLineEdit::textChanged, this, [this](const QString &text) {
        const MoneyReading typed = readMoney(text, documents::discountField());
        m_draft.discount = typed.value.value_or(Money());
        m_draft.inputProblem = typed.error; // refused at "Save": never saved as 0
        refreshTotals();
    });
    connect(m_globalGst, &QComboBox::activated, this, [this](int index) {
        m_draft.billGstPercent = rateAt(m_globalGst, index);
        refreshTotals();
    });

    layout->addWidget(totalsRow(QStringLiteral("Subtotal"), &m_subtotal));
    m_subtotal->setObjectName(QStringLiteral("subtotalValue"));
    m_itemTaxRow = totalsRow(QStringLiteral("Item-Level GST"), &m_itemTax);
    m_itemTax->setObjectName(QStringLiteral("itemTaxValue"));
    layout->addWidget(m_itemTaxRow);
    m_globalTaxRow = totalsRow(QString(), &m_globalTax, &m_globalTaxLabel);
    m_globalTax->setObjectName(QStringLiteral("globalTaxValue"));
    layout->addWidget(m_globalTaxRow);
    m_discountRow = totalsRow(QStringLiteral("Discount"), &m_discountShown);
    m_discountShown->setObjectName(QStringLiteral("discountValue"));
    layout->addWidget(m_discountRow);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule);
    QLabel *totalLabel = nullptr;
    layout->addWidget(totalsRow(QStringLiteral("Credit Note Total"), &m_grandTotal, &totalLabel));
    m_grandTotal->setObjectName(QStringLiteral("grandTotalValue"));
    theme::setRole(totalLabel, "creditNoteAmount");
    theme::setRole(m_grandTotal, "creditNoteAmount");
    return card;
}

void AddSalesReturnScreen::refreshDate()
{
    m_dateButton->setText(m_draft.returnDate.date().toString(QStringLiteral("dd/MM/yyyy")));
}

void AddSalesReturnScreen::refreshCustomers()
{
    m_customerBox->clear();
    int chosen = -1;
    for (int i = 0; i < m_customers.size(); ++i) {
        const backend::Record &customer = m_customers.at(i);
        m_customerBox->addItem(records::textOf(customer.value(QStringLiteral("party_name"))));
        if (m_draft.customer
            && records::textOf(customer.value(QStringLiteral("id")))
                == records::textOf(m_draft.customer->value(QStringLiteral("id"))))
            chosen = i;
    }
    // The picker shows only a list entry; a chosen party outside the list
    // stays chosen for the save.
    if (chosen >= 0)
        m_draft.customer = m_customers.at(chosen);
    m_customerBox->setCurrentIndex(chosen);
}

void AddSalesReturnScreen::refreshLines()
{
    while (QLayoutItem *item = m_linesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_draft.lines.size(); ++i) {
        QToolButton *remove = nullptr;
        QPushButton *tile = makeLineTile(m_draft.lines.at(i), &remove);
        m_linesLayout->addWidget(tile);
        connect(tile, &QPushButton::clicked, this, [this, i] { showEditItemModal(i); });
        connect(remove, &QToolButton::clicked, this, [this, i] { removeLine(i); });
    }
    m_totalsSection->setVisible(!m_draft.lines.isEmpty());
    refreshTotals();
}

void AddSalesReturnScreen::refreshTotals()
{
    const SalesReturnTotals t = m_draft.totals();
    m_subtotal->setText(fmt::rupees2(t.subtotal));
    m_itemTax->setText(fmt::rupees2(t.itemLevelTax));
    m_itemTaxRow->setVisible(t.itemLevelTax > Money());
    m_globalTaxLabel->setText(
        QStringLiteral("Global GST (") + fmt::plainDecimal(m_draft.billGstPercent) + QStringLiteral("%)"));
    m_globalTax->setText(fmt::rupees2(t.globalTaxAmount));
    m_globalTaxRow->setVisible(t.globalTaxAmount > Money());
    m_discountShown->setText(QStringLiteral("- ") + fmt::rupees2(t.discount));
    m_discountRow->setVisible(t.discount > Money());
    m_grandTotal->setText(fmt::rupees2(t.grandTotal));
}

void AddSalesReturnScreen::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *control : std::as_const(m_saveControls))
        control->setVisible(!busy);
    for (QWidget *spinner : std::as_const(m_busyControls))
        spinner->setVisible(busy);
}

void AddSalesReturnScreen::loadFinished()
{
    if (--m_pendingLoads == 0)
        Q_EMIT loaded();
}

void AddSalesReturnScreen::selectCustomer(const QJsonObject &customer)
{
    m_draft.customer = customer;
    refreshCustomers();
}

void AddSalesReturnScreen::appendLine(const SalesReturnLine &line)
{
    m_draft.lines.append(line);
    m_lineWork.edited();
    refreshLines();
}

void AddSalesReturnScreen::replaceLine(int index, const SalesReturnLine &line)
{
    if (index < 0 || index >= m_draft.lines.size())
        return;
    m_draft.lines[index] = line;
    m_lineWork.edited();
    refreshLines();
}

void AddSalesReturnScreen::removeLine(int index)
{
    if (index < 0 || index >= m_draft.lines.size())
        return;
    m_draft.lines.removeAt(index);
    m_lineWork.edited();
    refreshLines();
}

QCoro::Task<void> AddSalesReturnScreen::proposeNumber()
{
    QPointer<AddSalesReturnScreen> self(this);
    m_number->setEnabled(false); // typing now would be overwritten
    documents::ProposedNumber proposed { proposedReturnNumber(QDateTime::currentMSecsSinceEpoch()),
        QStringLiteral("CR") };
    if (AppGlobals::currentCompanyId) {
        auto task = proposeReturnNumber(*AppGlobals::currentCompanyId);
        proposed = co_await task;
    }
    if (!self)
        co_return;
    m_draft.proposedNumber = proposed;
    m_number->setText(proposed.number);
    m_number->setEnabled(true);
    loadFinished();
}

QCoro::Task<void> AddSalesReturnScreen::fetchCustomers()
{
    QPointer<AddSalesReturnScreen> self(this);
    std::optional<backend::Records> rows;
    try {
        if (!AppGlobals::currentCompanyId)
            throw backend::BackendError(QStringLiteral("No company selected"));
        auto task = fetchReturnCustomers(*AppGlobals::currentCompanyId);
        rows = co_await task;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching customers: "), errorText(error));
    }
    if (!self)
        co_return;
    if (rows) {
        m_customers = *rows;
        refreshCustomers();
    }
    loadFinished();
}

QCoro::Task<void> AddSalesReturnScreen::prefetchItems()
{
    QPointer<AddSalesReturnScreen> self(this);
    if (!AppGlobals::currentCompanyId) {
        loadFinished();
        co_return;
    }
    std::optional<backend::Records> rows;
    try {
        auto task = fetchReturnCatalogue(*AppGlobals::currentCompanyId);
        rows = co_await task;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Items prefetch error: "), errorText(error));
    }
    if (!self)
        co_return;
    if (rows)
        m_catalogue = *rows;
    loadFinished();
}

QCoro::Task<void> AddSalesReturnScreen::loadReturnForEdit()
{
    QPointer<AddSalesReturnScreen> self(this);
    setBusy(true);
    std::optional<SalesReturnDraft> stored;
    QString failure;
    try {
        auto task = loadSalesReturnDraft(*m_draft.returnId);
        stored = co_await task;
    } catch (const std::exception &error) {
        failure = errorText(error);
        logError(QStringLiteral("Error loading return for edit: "), failure);
    }
    if (!stillShown(self))
        co_return;
    if (stored) {
        m_draft = *stored;
        m_number->setText(m_draft.returnNumber);
        m_discount->setText(m_draft.discount > Money() ? fmt::fixed2(m_draft.discount) : QString());
        selectRate(m_globalGst, m_draft.billGstPercent);
        m_notes->setPlainText(m_draft.notes);
        refreshCustomers();
        refreshDate();
        refreshLines();
    } else {
        showSnackBar(this, QStringLiteral("Error loading credit note: ") + failure, SnackKind::Error);
    }
    setBusy(false);
    loadFinished();
}

QCoro::Task<void> AddSalesReturnScreen::showItemSelectorModal()
{
    QPointer<AddSalesReturnScreen> self(this);
    auto *sheet = new SalesReturnItemSheet(m_catalogue);
    clearFocus();
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    ++m_pendingLoads;
    prefetchItems(); // fresh catalogue for the next opening
    auto showBottomSheetTask = Navigator::instance().showBottomSheet(sheet);
    const QVariant result = co_await showBottomSheetTask;
    if (!stillShown(self) || !result.canConvert<SalesReturnLine>())
        co_return;
    appendLine(result.value<SalesReturnLine>());
}

QCoro::Task<void> AddSalesReturnScreen::showEditItemModal(int index)
{
    if (index < 0 || index >= m_draft.lines.size())
        co_return;
    QPointer<AddSalesReturnScreen> self(this);
    auto showBottomSheetTask
        = Navigator::instance().showBottomSheet(new SalesReturnLineSheet(m_draft.lines.at(index)));
    const QVariant result = co_await showBottomSheetTask;
    if (!stillShown(self) || !result.canConvert<SalesReturnLine>())
        co_return;
    replaceLine(index, result.value<SalesReturnLine>());
}

QCoro::Task<void> AddSalesReturnScreen::selectDate()
{
    QPointer<AddSalesReturnScreen> self(this);
    auto showDialogTask
        = Navigator::instance().showDialog(makeSalesReturnDateDialog(m_draft.returnDate.date()));
    const QVariant picked = co_await showDialogTask;
    if (!stillShown(self) || picked.typeId() != QMetaType::QDate)
        co_return;
    m_draft.returnDate = QDateTime(picked.toDate(), QTime(0, 0));
    refreshDate();
}

QCoro::Task<void> AddSalesReturnScreen::saveReturn(bool andPrint)
{
    if (m_busy || m_denied)
        co_return;
    if (const auto problem = salesReturnProblem(m_draft)) {
        showSnackBar(this, *problem, SnackKind::Warning);
        co_return;
    }
    QPointer<AddSalesReturnScreen> self(this);
    setBusy(true);
    std::optional<QString> failure;
    try {
        if (!AppGlobals::currentCompanyId)
            throw backend::BackendError(QStringLiteral("No company selected"));
        auto task = SalesReturnSaver::saveNote(m_draft, *AppGlobals::currentCompanyId);
        const SalesReturnSaver::Saved saved = co_await task;
        // The printed copy shows the number stored, which may have moved on.
        if (self) {
            m_draft.returnNumber = saved.number;
            m_draft.proposedNumber.reset();
        }
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error: ") + *failure, SnackKind::Error);
        setBusy(false);
        co_return;
    }
    showSnackBar(this, SalesReturnSaver::successMessage(m_draft.returnId.has_value()), SnackKind::Success);
    if (andPrint) {
        auto generatePdfTask = generatePdf();
        co_await generatePdfTask;
        if (!stillShown(self))
            co_return;
    }
    setBusy(false);
    Navigator::instance().pop(this, true);
}

QCoro::Task<void> AddSalesReturnScreen::generatePdf()
{
    auto shareInvoicePdfTask = shareInvoicePdf(this, salesReturnEditorPdfArgs(m_draft));
    co_await shareInvoicePdfTask;
}

} // namespace sorvik::sales
