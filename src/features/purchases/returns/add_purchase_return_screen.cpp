#include "features/purchases/returns/add_purchase_return_screen.h"

#include "backend/backend_error.h"
#include "backend/schema/text_lengths.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/documents/document_number_fields.h"
#include "core/documents/stock_shortfalls.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/number_reader.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "features/purchases/common/purchase_editor_parts.h"
#include "features/purchases/common/purchase_reads.h"
#include "features/purchases/returns/debit_note_item_sheet.h"
#include "features/purchases/returns/debit_note_loader.h"
#include "features/purchases/returns/debit_note_pdf.h"
#include "features/purchases/returns/debit_note_saver.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/date_bounds.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/document_row_delegate.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/leave_guard.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/shown_as_written.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/pdf_generator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

QString debitLineText(const DebitNoteLine &line)
{
    QString text = QStringLiteral("Batch: ") + line.batchNo + QStringLiteral(" · Qty: ")
        + fmt::plainDecimal(line.quantity) + QStringLiteral(" · ") + fmt::rupeesPrice(line.purchasePrice);
    if (line.gstRate > Decimal())
        text += QStringLiteral(" · GST: ") + fmt::plainDecimal(line.gstRate) + QStringLiteral("%");
    return text;
}

} // namespace

AddPurchaseReturnScreen::AddPurchaseReturnScreen(std::optional<QString> returnId, QWidget *parent)
    : QWidget(parent)
    , m_returnId(std::move(returnId))
{
    setObjectName(QStringLiteral("AddPurchaseReturnScreen"));
    setAttribute(Qt::WA_StyledBackground);
    m_draft.returnId = m_returnId;
    m_draft.companyId = AppGlobals::currentCompanyId.value_or(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const QString title
        = m_returnId ? QStringLiteral("Edit Purchase Return") : QStringLiteral("Purchase Return");
    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(title, QStringLiteral("Debit Note"), &back);
    connect(back, &QToolButton::clicked, this, [this] { leaveScreen(this); });
    m_denied = !StaffPermissions::hasAccess(
        QStringLiteral("purchases"), m_returnId ? QStringLiteral("edit") : QStringLiteral("create"));
    if (m_denied) {
        layout->addWidget(new AccessDeniedPage(bar, QStringLiteral("Access Denied")), 1);
        return;
    }
    auto *printTop = new QToolButton;
    printTop->setObjectName(QStringLiteral("savePrintTopButton"));
    printTop->setText(QStringLiteral("Print"));
    printTop->setToolTip(QStringLiteral("Save & Print"));
    bar->layout()->addWidget(printTop);
    connect(printTop, &QToolButton::clicked, this, [this] { saveReturn(true); });
    auto *saveTop = new QPushButton(m_returnId ? QStringLiteral("UPDATE") : QStringLiteral("SAVE"));
    saveTop->setObjectName(QStringLiteral("saveTopButton"));
    bar->layout()->addWidget(saveTop);
    connect(saveTop, &QPushButton::clicked, this, [this] { saveReturn(false); });
    m_saveButtons << saveTop;
    layout->addWidget(bar);
    buildEditor(layout);
    installFocusRelease(this);
    guardLeaving(this, [this] { return m_lineWork.unsaved(m_returnId.has_value(), m_draft.lines.size()); });
    start();
}

void AddPurchaseReturnScreen::buildEditor(QVBoxLayout *outer)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    auto *notice = new QLabel(QStringLiteral(
        "A debit note reverses a purchase. Stock is deducted and your supplier balance is credited."));
    notice->setWordWrap(true);
    layout->addWidget(notice);

    auto *firstRow = new QHBoxLayout;
    m_dateButton = new QPushButton;
    m_dateButton->setObjectName(QStringLiteral("returnDateButton"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { selectDate(); });
    firstRow->addWidget(m_dateButton, 1);
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("returnNumberField"));
    m_number->setMaxLength(int(backend::schema::kNumberLength));
    firstRow->addWidget(ui::labeled(QStringLiteral("Return No."), m_number), 1);
    layout->addLayout(firstRow);

    m_supplier = new QComboBox;
    m_supplier->setObjectName(QStringLiteral("supplierDropdown"));
    m_supplier->setPlaceholderText(QStringLiteral("Select Supplier"));
    layout->addWidget(m_supplier);
    connect(m_supplier, &QComboBox::activated, this, &AddPurchaseReturnScreen::selectSupplier);

    auto *itemsRow = new QHBoxLayout;
    itemsRow->addWidget(ui::makeSectionLabel(QStringLiteral("RETURN ITEMS")));
    itemsRow->addStretch(1);
    auto *add = new QPushButton(QStringLiteral("Add Item"));
    add->setObjectName(QStringLiteral("addReturnItemButton"));
    itemsRow->addWidget(add);
    connect(add, &QPushButton::clicked, this, [this] { showItemSelectorModal(); });
    layout->addLayout(itemsRow);

    m_lines = new QListView;
    m_lines->setObjectName(QStringLiteral("returnLines"));
    m_lines->setFrameShape(QFrame::NoFrame);
    m_lines->setMinimumHeight(160);
    m_lines->setItemDelegate(new ui::DocumentRowDelegate(theme::text, m_lines));
    m_lineRows = new QStandardItemModel(m_lines);
    m_lines->setModel(m_lineRows);
    layout->addWidget(m_lines);
    connect(m_lines, &QListView::clicked, this, [this](const QModelIndex &index) { editLine(index.row()); });

    m_totalsBox = new QWidget;
    auto *totals = new QVBoxLayout(m_totalsBox);
    totals->setContentsMargins(0, 0, 0, 0);
    auto *figures = new QHBoxLayout;
    m_discount = new QLineEdit;
    m_discount->setObjectName(QStringLiteral("discountField"));
    figures->addWidget(ui::labeled(QStringLiteral("Discount (₹)"), m_discount), 1);
    m_billTax = new QComboBox;
    m_billTax->setObjectName(QStringLiteral("globalGstDropdown"));
    addRateChoices(m_billTax, billTaxRates(), QStringLiteral("None"));
    figures->addWidget(ui::labeled(QStringLiteral("Global GST"), m_billTax), 1);
    totals->addLayout(figures);
    m_calcBox = new QWidget;
    m_calcLayout = new QVBoxLayout(m_calcBox);
    m_calcLayout->setContentsMargins(0, 0, 0, 0);
    totals->addWidget(m_calcBox);
    layout->addWidget(m_totalsBox);
    connect(m_discount, &QLineEdit::textChanged, this, [this] { refreshTotals(); });
    connect(m_billTax, &QComboBox::currentIndexChanged, this, [this] { refreshTotals(); });

    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setPlaceholderText(QStringLiteral("Notes (optional)"));
    m_notes->setFixedHeight(72);
    layout->addWidget(m_notes);

    auto *bottom = new QHBoxLayout;
    QPushButton *savePrint = ui::makeFilledButton(
        ui::shownAsWritten(QStringLiteral("SAVE & PRINT")), ui::kDark, QStringLiteral("savePrintButton"));
    bottom->addWidget(savePrint, 1);
    connect(savePrint, &QPushButton::clicked, this, [this] { saveReturn(true); });
    QPushButton *save = ui::makeFilledButton(m_returnId ? QStringLiteral("UPDATE") : QStringLiteral("SAVE"),
        theme::accent, QStringLiteral("saveButton"));
    bottom->addWidget(save, 1);
    connect(save, &QPushButton::clicked, this, [this] { saveReturn(false); });
    m_saveButtons << savePrint << save;
    layout->addLayout(bottom);
    layout->addStretch(1);

    refreshLines();
}

QCoro::Task<void> AddPurchaseReturnScreen::start()
{
    QPointer<AddPurchaseReturnScreen> self(this);
    fetchSuppliers();
    prefetchItems();
    if (m_returnId) {
        m_busy = true;
        refreshBusy();
        try {
            auto loadTask = loadDebitNoteForEdit(*m_returnId);
            DebitNoteDraft loaded = co_await loadTask;
            if (!stillShown(self))
                co_return;
            loaded.companyId = m_draft.companyId;
            m_draft = loaded;
        } catch (const std::exception &error) {
            logError(QStringLiteral("Error loading return for edit: "), errorText(error));
            if (stillShown(self))
                showSnackBar(
                    this, QStringLiteral("Error loading debit note: ") + errorText(error), SnackKind::Error);
        }
        if (!stillShown(self))
            co_return;
        m_busy = false;
        m_number->setText(m_draft.returnNumber);
        m_discount->setText(m_draft.discount > Money() ? fmt::fixed2(m_draft.discount) : QString());
        selectRate(m_billTax, m_draft.billGstPercent);
        m_notes->setPlainText(m_draft.notes);
    } else if (!m_draft.companyId.isEmpty()) {
        // "DR-" and one more than the highest stored; the field stays editable.
        try {
            auto proposeTask = documents::proposeNumber(debitNoteSeries(), m_draft.companyId);
            const QString proposed = co_await proposeTask;
            if (!stillShown(self))
                co_return;
            if (m_number->text().isEmpty()) {
                m_number->setText(proposed);
                m_draft.proposedNumber = documents::ProposedNumber { proposed, debitNoteSeries().prefix };
            }
        } catch (const std::exception &error) {
            logError(QStringLiteral("Error proposing return number: "), errorText(error));
        }
        if (!stillShown(self))
            co_return;
    }
    refreshSupplierChoices();
    refreshLines();
    refreshBusy();
    Q_EMIT loaded();
}

QCoro::Task<void> AddPurchaseReturnScreen::fetchSuppliers()
{
    if (m_draft.companyId.isEmpty())
        co_return;
    QPointer<AddPurchaseReturnScreen> self(this);
    try {
        auto readTask = loadSuppliers(m_draft.companyId);
        const QList<QJsonObject> rows = co_await readTask;
        if (!stillShown(self))
            co_return;
        m_suppliers = rows;
        refreshSupplierChoices();
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching suppliers: "), errorText(error));
    }
}

QCoro::Task<void> AddPurchaseReturnScreen::prefetchItems()
{
    if (m_draft.companyId.isEmpty())
        co_return;
    QPointer<AddPurchaseReturnScreen> self(this);
    try {
        auto readTask = loadItemCatalogue(m_draft.companyId);
        const QList<QJsonObject> rows = co_await readTask;
        if (stillShown(self))
            m_catalogue = rows;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Items prefetch error: "), errorText(error));
    }
}

void AddPurchaseReturnScreen::refreshSupplierChoices()
{
    const QSignalBlocker quiet(m_supplier);
    m_supplier->clear();
    int chosen = -1;
    for (const QJsonObject &supplier : std::as_const(m_suppliers)) {
        const QString id = records::textOf(supplier.value(QStringLiteral("id")));
        m_supplier->addItem(records::textOf(supplier.value(QStringLiteral("party_name"))), id);
        if (m_draft.supplier && m_draft.supplier->id == id)
            chosen = m_supplier->count() - 1;
    }
    // A loaded supplier that the list lacks stays chosen as loaded.
    if (chosen < 0 && m_draft.supplier) {
        m_supplier->addItem(m_draft.supplier->name, m_draft.supplier->id);
        chosen = m_supplier->count() - 1;
    }
    m_supplier->setCurrentIndex(chosen);
}

void AddPurchaseReturnScreen::selectSupplier(int index)
{
    if (index < 0 || index >= m_supplier->count()) {
        m_draft.supplier.reset();
        return;
    }
    m_draft.supplier
        = DebitNoteSupplier { m_supplier->itemData(index).toString(), m_supplier->itemText(index) };
}

QCoro::Task<void> AddPurchaseReturnScreen::selectDate()
{
    Navigator *nav = Navigator::current();
    if (!nav)
        co_return;
    QPointer<AddPurchaseReturnScreen> self(this);
    auto *dialog = new DatePickerDialog(m_draft.returnDate.date(), documentDateBounds(QDate::currentDate()));
    auto chosen = std::make_shared<QDate>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, chosen] { *chosen = dialog->selectedDate(); });
    co_await nav->showDialog(dialog);
    if (!stillShown(self) || !chosen->isValid())
        co_return;
    m_draft.returnDate = QDateTime(*chosen, QTime(0, 0)); // a picked day is at midnight
    refreshLines();
}

void AddPurchaseReturnScreen::appendLine(const DebitNoteLine &line)
{
    m_draft.lines.append(line);
    m_lineWork.edited();
    refreshLines();
}

void AddPurchaseReturnScreen::removeLine(int index)
{
    if (index < 0 || index >= m_draft.lines.size())
        return;
    m_draft.lines.removeAt(index);
    m_lineWork.edited();
    refreshLines();
}

QCoro::Task<void> AddPurchaseReturnScreen::showItemSelectorModal()
{
    const QList<QJsonObject> catalogue = m_catalogue;
    QPointer<AddPurchaseReturnScreen> self(this);
    prefetchItems(); // renews the catalogue for the next opening, not this one
    Navigator *nav = Navigator::current();
    if (!stillShown(self) || !nav)
        co_return;
    auto *sheet = new DebitNoteItemSheet(catalogue, [self](const DebitNoteLine &line) {
        if (stillShown(self))
            self->appendLine(line);
    });
    co_await nav->showBottomSheet(sheet);
}

QCoro::Task<void> AddPurchaseReturnScreen::editLine(int index)
{
    if (index < 0 || index >= m_draft.lines.size())
        co_return;
    QPointer<AddPurchaseReturnScreen> self(this);
    Navigator *nav = Navigator::current();
    if (!nav)
        co_return;
    auto *sheet = new DebitNoteItemSheet(m_draft.lines.at(index), [self, index](const DebitNoteLine &line) {
        if (stillShown(self) && index < self->m_draft.lines.size()) {
            self->m_draft.lines[index] = line;
            self->m_lineWork.edited();
            self->refreshLines();
        }
    });
    auto *remove = new QPushButton(QStringLiteral("Remove Item"), sheet);
    remove->setObjectName(QStringLiteral("removeReturnItemButton"));
    sheet->layout()->addWidget(remove);
    connect(remove, &QPushButton::clicked, sheet, [self, sheet, index] {
        if (stillShown(self))
            self->removeLine(index);
        closeEditorScreen(sheet);
    });
    co_await nav->showBottomSheet(sheet);
}

void AddPurchaseReturnScreen::refreshLines()
{
    if (!m_lineRows)
        return;
    m_dateButton->setText(m_draft.returnDate.date().toString(QStringLiteral("dd/MM/yyyy")));
    m_lineRows->clear();
    for (const DebitNoteLine &line : std::as_const(m_draft.lines)) {
        auto *row = new QStandardItem(line.itemName);
        row->setData(debitLineText(line), ui::DocumentRowDelegate::SubtitleRole);
        row->setData(fmt::rupees2(line.totalPrice), ui::DocumentRowDelegate::AmountRole);
        row->setEditable(false);
        m_lineRows->appendRow(row);
    }
    // The discount keeps its value while no row shows it.
    m_totalsBox->setVisible(!m_draft.lines.isEmpty());
    refreshTotals();
}

void AddPurchaseReturnScreen::readFields()
{
    const MoneyReading discount = readMoney(m_discount->text(), documents::discountField());
    m_draft.discount = discount.value.value_or(Money());
    m_draft.inputProblem = discount.error; // refused at "Save": never saved as 0
    m_draft.billGstPercent = chosenRate(m_billTax);
    m_draft.returnNumber = m_number->text();
    m_draft.notes = m_notes->toPlainText();
}

void AddPurchaseReturnScreen::refreshTotals()
{
    if (!m_calcLayout)
        return;
    readFields();
    clearEditorLayout(m_calcLayout);
    const documents::DocumentTotals t = m_draft.totals();
    m_calcLayout->addWidget(makeTotalRow(m_calcBox, QStringLiteral("Subtotal"), t.subtotal));
    if (t.itemLevelTax > Money())
        m_calcLayout->addWidget(makeTotalRow(m_calcBox, QStringLiteral("Item-Level GST"), t.itemLevelTax));
    if (t.globalTaxAmount > Money())
        m_calcLayout->addWidget(makeTotalRow(m_calcBox,
            QStringLiteral("Global GST (") + fmt::fixedN(m_draft.billGstPercent, 1) + QStringLiteral("%)"),
            t.globalTaxAmount));
    if (t.discount > Money())
        m_calcLayout->addWidget(makeTotalRow(m_calcBox, QStringLiteral("Discount"), t.discount, true));
    m_calcLayout->addWidget(makeTotalRow(m_calcBox, QStringLiteral("Debit Note Total"), t.grandTotal));
}

void AddPurchaseReturnScreen::refreshBusy()
{
    for (QPushButton *button : std::as_const(m_saveButtons))
        button->setEnabled(!m_busy);
}

QCoro::Task<void> AddPurchaseReturnScreen::saveReturn(bool andPrint)
{
    if (m_denied || m_busy)
        co_return;
    readFields();
    if (m_draft.lines.isEmpty()) {
        showSnackBar(this, QStringLiteral("Add at least one item"), SnackKind::Warning);
        co_return;
    }
    if (!m_draft.supplier) {
        showSnackBar(this, QStringLiteral("Select a supplier"), SnackKind::Warning);
        co_return;
    }
    QPointer<AddPurchaseReturnScreen> self(this);
    m_busy = true;
    refreshBusy();
    auto warningTask = DebitNoteSaver::stockWarning(m_draft);
    const QString warning = co_await documents::stockWarningBeforeSave(std::move(warningTask));
    if (!stillShown(self))
        co_return;
    if (!warning.isEmpty())
        showSnackBar(this, warning, SnackKind::Warning);
    std::optional<DebitNoteSaver::Saved> saved;
    try {
        auto saveTask = DebitNoteSaver::save(m_draft);
        saved = co_await saveTask;
    } catch (const std::exception &error) {
        if (stillShown(self))
            showSnackBar(this, QStringLiteral("Error: ") + errorText(error), SnackKind::Error);
    }
    if (!stillShown(self))
        co_return;
    m_busy = false;
    refreshBusy();
    if (!saved)
        co_return;
    showSnackBar(this, DebitNoteSaver::successMessage(m_returnId.has_value()), SnackKind::Success);
    if (andPrint) {
        // After the commit: the printed balance already holds the note.
        DebitNoteDraft printed = m_draft;
        printed.returnNumber = saved->number;
        auto pdfTask = pdf::PdfGenerator::generateAndShareInvoicePdf(this, debitNoteEditorPdf(printed));
        co_await pdfTask;
        if (!stillShown(self))
            co_return;
    }
    closeEditorScreen(this, true);
}

} // namespace sorvik::purchases
