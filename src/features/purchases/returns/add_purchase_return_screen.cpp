/*
 * Fills the shared return-note editor with what a debit note needs: its wording, suppliers, lines,
 * number and saving. m_draft holds the note throughout; loading, choosing a supplier and the save
 * steps all work on it. Opening starts three loads that may finish in any order, each reporting to
 * the base class when done. Since the screen can go away during any wait, the coroutines hold a
 * QPointer and test it before touching members again.
 */
#include "features/purchases/returns/add_purchase_return_screen.h"

#include "core/debug_log.h"
#include "core/documents/stock_shortfalls.h"
#include "core/documents/typed_line.h"
#include "core/error_text.h"
#include "core/items/catalogue_reads.h"
#include "features/purchases/common/purchase_editor_parts.h"
#include "features/purchases/returns/debit_note_item_sheet.h"
#include "features/purchases/returns/debit_note_loader.h"
#include "features/purchases/returns/debit_note_pdf.h"
#include "features/purchases/returns/debit_note_saver.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/pdf_generator.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>

namespace sorvik::purchases {

namespace {

// Settings that make the shared editor a debit note: texts, object names, colours, permission area
// and the GST rates offered for the bill.
documents::ReturnNoteEditorKind debitNoteKind()
{
    documents::ReturnNoteEditorKind kind;
    kind.look = { "purchaseContent", "purchaseBottomBar", "purchaseGrandTotal", ui::kRed };
    kind.screenName = QStringLiteral("AddPurchaseReturnScreen");
    kind.newTitle = QStringLiteral("Purchase Return");
    kind.editTitle = QStringLiteral("Edit Purchase Return");
    kind.caption = QStringLiteral("Debit Note");
    kind.banner = QStringLiteral(
        "A debit note reverses a purchase. Stock is deducted and your supplier balance is credited.");
    kind.permissionArea = QStringLiteral("purchases");
    kind.deniedReason = [](bool) { return QStringLiteral("Access Denied"); };
    kind.partyHint = QStringLiteral("Select Supplier");
    kind.partyBoxName = QStringLiteral("supplierDropdown");
    kind.addButtonName = QStringLiteral("addReturnItemButton");
    kind.totalLabel = QStringLiteral("Debit Note Total");
    kind.accent = theme::accent;
    kind.printColour = ui::kDark;
    kind.billRates = documents::lineGstRates();
    return kind;
}

} // namespace

// The base class is initialised first, so it reads returnId before m_returnId moves the value
// away.
AddPurchaseReturnScreen::AddPurchaseReturnScreen(std::optional<QString> returnId, QWidget *parent)
    : ReturnNoteEditor(debitNoteKind(), returnId.has_value(), parent)
    , m_returnId(std::move(returnId))
{
    m_draft.returnId = m_returnId;
    m_draft.companyId = AppGlobals::currentCompanyId.value_or(QString());
    // When build() returns false nothing is loaded and no load is expected.
    if (!build())
        return;
    showDate(m_draft.returnDate.date());
    // The count must be set before start(), because without a company the suppliers' read reports
    // itself done at once. It must also match the number of reports.
    expectLoads(3); // the opening below, the suppliers' read and the catalogue's
    start();
}

QCoro::Task<void> AddPurchaseReturnScreen::start()
{
    QPointer<AddPurchaseReturnScreen> self(this);
    // Neither read is awaited, so both run alongside the opening below.
    fetchSuppliers();
    readCatalogue(m_draft.companyId);
    if (m_returnId) {
        setBusy(true);
        try {
            auto loadTask = loadDebitNoteForEdit(*m_returnId);
            DebitNoteDraft loaded = co_await loadTask;
            if (!stillShown(self))
                co_return;
            // The loaded draft replaces the whole present one, so the company set in the
            // constructor is carried over first.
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
        setBusy(false);
        showStoredDraft();
    } else if (!m_draft.companyId.isEmpty()) {
        // "DR-" and one more than the highest stored; the field stays editable.
        try {
            auto proposeTask = documents::proposeNumber(debitNoteSeries(), m_draft.companyId);
            const QString proposed = co_await proposeTask;
            if (!stillShown(self))
                co_return;
            // The user may have typed a number while the proposal was on its way; that number
            // stays, and no proposal is recorded in the draft.
            if (typedNumber().isEmpty()) {
                showNumber(proposed);
                m_draft.proposedNumber = documents::ProposedNumber { proposed, debitNoteSeries().prefix };
            }
        } catch (const std::exception &error) {
            // A failed proposal is only logged, since the user can still type a number.
            logError(QStringLiteral("Error proposing return number: "), errorText(error));
        }
        if (!stillShown(self))
            co_return;
    }
    // The suppliers may have arrived before the draft did, so the choice is worked out again now
    // that the draft's supplier is known.
    refreshSupplierChoices();
    showLinesAndTotals();
    markLoadDone();
}

// Reports its load as done once, whether the read succeeds, fails or is skipped for want of a
// company; a screen no longer shown gets no report.
QCoro::Task<void> AddPurchaseReturnScreen::fetchSuppliers()
{
    if (m_draft.companyId.isEmpty()) {
        markLoadDone();
        co_return;
    }
    QPointer<AddPurchaseReturnScreen> self(this);
    try {
        auto readTask = items::fetchOfferedParties(m_draft.companyId, QStringLiteral("Supplier"));
        const QList<records::Party> rows = co_await readTask;
        if (!stillShown(self))
            co_return;
        m_suppliers = rows;
        // start() makes the same call, so whichever of the two finishes last shows the right
        // choice.
        refreshSupplierChoices();
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching suppliers: "), errorText(error));
        if (!stillShown(self))
            co_return;
    }
    markLoadDone();
}

// Names and m_choiceIds are filled in step, so a position in the dropdown finds its id. `chosen`
// stays -1 when the draft has no supplier.
void AddPurchaseReturnScreen::refreshSupplierChoices()
{
    QStringList names;
    m_choiceIds.clear();
    int chosen = -1;
    for (const records::Party &supplier : std::as_const(m_suppliers)) {
        const QString &id = supplier.id;
        names << supplier.partyName;
        m_choiceIds << id;
        if (m_draft.supplier && m_draft.supplier->id == id)
            chosen = int(m_choiceIds.size()) - 1;
    }
    // A loaded supplier that the list lacks stays chosen as loaded.
    if (chosen < 0 && m_draft.supplier) {
        names << m_draft.supplier->name;
        m_choiceIds << m_draft.supplier->id;
        chosen = int(m_choiceIds.size()) - 1;
    }
    showParties(names, chosen);
}

void AddPurchaseReturnScreen::selectSupplier(int index)
{
    // An index outside the list, such as -1 for no choice, clears the supplier, and saveProblem()
    // then asks for one.
    if (index < 0 || index >= m_choiceIds.size()) {
        m_draft.supplier.reset();
        return;
    }
    const QString &id = m_choiceIds.at(index);
    QString name;
    for (const records::Party &supplier : std::as_const(m_suppliers))
        if (supplier.id == id)
            name = supplier.partyName;
    // Covers the supplier that refreshSupplierChoices() added from the draft: it is not in
    // m_suppliers, so its name comes from the draft.
    if (name.isEmpty() && m_draft.supplier && m_draft.supplier->id == id)
        name = m_draft.supplier->name;
    m_draft.supplier = DebitNoteSupplier { id, name };
}

QCoro::Task<void> AddPurchaseReturnScreen::showItemSelectorModal()
{
    const QList<records::Item> shown = catalogue();
    QPointer<AddPurchaseReturnScreen> self(this);
    // Announces the extra read before it starts, so that its report is matched by an expected
    // load.
    expectOneMoreLoad();
    readCatalogue(m_draft.companyId); // renews the catalogue for the next opening, not this one
    Navigator *nav = Navigator::current();
    if (!stillShown(self) || !nav)
        co_return;
    // The sheet's callback holds the guarded pointer, so a line that arrives after the screen is
    // gone is dropped.
    auto *sheet = new DebitNoteItemSheet(shown, [self](const DebitNoteLine &line) {
        if (stillShown(self))
            self->appendLine(line);
    });
    co_await nav->showBottomSheet(sheet);
}

// The sheet works on the line at `index` and hands its result back to that same position. An index
// outside the lines opens nothing.
QCoro::Task<void> AddPurchaseReturnScreen::editLine(int index)
{
    if (index < 0 || index >= m_draft.lines.size())
        co_return;
    QPointer<AddPurchaseReturnScreen> self(this);
    Navigator *nav = Navigator::current();
    if (!nav)
        co_return;
    auto *sheet = new DebitNoteItemSheet(m_draft.lines.at(index), [self, index](const DebitNoteLine &line) {
        if (stillShown(self))
            self->replaceLine(index, line);
    });
    auto *remove = new QPushButton(QStringLiteral("Remove Item"), sheet);
    remove->setObjectName(QStringLiteral("removeReturnItemButton"));
    sheet->layout()->addWidget(remove);
    // With the sheet as context object, the connection ends when the sheet is destroyed.
    connect(remove, &QPushButton::clicked, sheet, [self, sheet, index] {
        if (stillShown(self))
            self->removeLine(index);
        closeEditorScreen(sheet);
    });
    co_await nav->showBottomSheet(sheet);
}

// Returns the first thing that stops a save, lines before supplier, or nothing when the save may
// go on.
std::optional<QString> AddPurchaseReturnScreen::saveProblem()
{
    fieldsChanged();
    // The rest of debitNoteProblem() the save refuses, as an error.
    if (m_draft.lines.isEmpty())
        return QStringLiteral("Add at least one item");
    if (!m_draft.supplier)
        return QStringLiteral("Select a supplier");
    return std::nullopt;
}

QCoro::Task<QString> AddPurchaseReturnScreen::stockWarning()
{
    return DebitNoteSaver::stockWarning(m_draft);
}

QCoro::Task<documents::SavedDocument> AddPurchaseReturnScreen::storeNote()
{
    return DebitNoteSaver::save(AppGlobals::session(), m_draft);
}

QString AddPurchaseReturnScreen::savedMessage() const
{
    return DebitNoteSaver::successMessage(m_returnId.has_value());
}

// The PDF is made from m_draft; the stored document passed in is not used.
QCoro::Task<void> AddPurchaseReturnScreen::printStored(documents::SavedDocument)
{
    return pdf::PdfGenerator::generateAndShareInvoicePdf(this, debitNoteEditorPdf(m_draft));
}

} // namespace sorvik::purchases
