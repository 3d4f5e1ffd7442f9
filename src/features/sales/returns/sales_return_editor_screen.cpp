/*
 * Fills the shared return note editor with the wording, loads, sheets and saving of a credit note.
 * The constructor starts three loads side by side: the stored note or a proposed number, the
 * customers, and the catalogue. Their answers may come in any order, and each handler reports its
 * load as done. All edits gather in m_draft, which the save, the stock warning and the PDF read.
 * After a wait, a handler checks that the screen still exists before it touches a member.
 */
#include "features/sales/returns/sales_return_editor_screen.h"

#include "backend/schema/party_columns.h"

#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/documents/typed_line.h"
#include "core/error_text.h"
#include "core/items/catalogue_reads.h"
#include "core/records/record_fields.h"
#include "features/sales/returns/credit_note_accent.h"
#include "features/sales/returns/sales_return_loader.h"
#include "features/sales/returns/sales_return_pdf.h"
#include "features/sales/returns/sales_return_saver.h"
#include "features/sales/returns/sales_return_sheets.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"

#include <QDateTime>
#include <QPointer>

namespace sorvik::sales {

namespace {

// Takes the draft by value, so the save works on its own copy while it is suspended and later
// edits on the screen cannot reach it.
QCoro::Task<documents::SavedDocument> saveCreditNote(SalesReturnDraft draft, std::optional<QString> companyId)
{
    // Thrown before the saver is called, so nothing has been written.
    if (!companyId)
        throw backend::BackendError(QStringLiteral("No company selected"));
    // The company is put into the draft here, at the save, over whatever the draft held.
    draft.companyId = *companyId;
    auto saveTask = SalesReturnSaver::save(AppGlobals::session(), std::move(draft));
    const documents::SavedDocument saved = co_await saveTask;
    co_return saved;
}

documents::ReturnNoteEditorKind creditNoteKind()
{
    documents::ReturnNoteEditorKind kind;
    kind.look = { "salesContent", "salesBottomBar", "creditNoteAmount", ui::kRed };
    kind.screenName = QStringLiteral("AddSalesReturnScreen");
    kind.screenRole = "addSalesReturnScreen";
    kind.newTitle = QStringLiteral("Sales Return");
    kind.editTitle = QStringLiteral("Edit Sales Return");
    kind.caption = QStringLiteral("Credit Note");
    kind.banner = QStringLiteral(
        "A credit note reverses a sale. Stock is added back and customer balance is reduced.");
    kind.bannerRole = "salesReturnEditorScreenBanner";
    kind.permissionArea = QStringLiteral("sales");
    // With editing set this reads "You don't have permission to edit sales."; otherwise the verb
    // is "create".
    kind.deniedReason = [](bool editing) {
        return QStringLiteral("You don't have permission to ")
            + (editing ? QStringLiteral("edit") : QStringLiteral("create")) + QStringLiteral(" sales.");
    };
    kind.partyHint = QStringLiteral("Select Customer");
    kind.partyBoxName = QStringLiteral("customerDropdown");
    kind.addButtonName = QStringLiteral("addItemButton");
    kind.totalLabel = QStringLiteral("Credit Note Total");
    kind.accent = QColor(kCreditNoteAccent);
    kind.printColour = kind.accent;
    kind.billRates = documents::lineGstRates();
    kind.lastPickableDay = salesReturnLastPickableDay(QDate::currentDate());
    return kind;
}

} // namespace

AddSalesReturnScreen::AddSalesReturnScreen(std::optional<QString> returnId, QWidget *parent)
    : ReturnNoteEditor(creditNoteKind(), returnId.has_value(), parent)
{
    m_draft.returnId = returnId;
    m_draft.returnDate = QDateTime::currentDateTime();
    // When build() returns false, no load is started.
    if (!build())
        return;
    showDate(m_draft.returnDate.date());
    // The count has to stand before the loads start. They run at once up to their first wait, and
    // without a company fetchCustomers() reaches markLoadDone() before it returns.
    expectLoads(3);
    if (returnId)
        loadReturnForEdit();
    else
        proposeNumber();
    fetchCustomers();
    readCatalogue(AppGlobals::currentCompanyId.value_or(QString()));
}

void AddSalesReturnScreen::partyChosen(int index)
{
    // Indexes follow m_customers, which showParties() was filled from; an index outside it, such
    // as -1 for no choice, keeps the present customer.
    if (index >= 0 && index < m_customers.size())
        m_draft.customer = m_customers.at(index);
}

// Called after the customers arrive and again after a stored note does, since either may come
// first. Whichever call is the later one finds both and can match them by id.
void AddSalesReturnScreen::refreshCustomers()
{
    QStringList names;
    int chosen = -1;
    for (int i = 0; i < m_customers.size(); ++i) {
        const records::Party &customer = m_customers.at(i);
        names << customer.partyName;
        if (m_draft.customer && customer.id == m_draft.customer->id)
            chosen = i;
    }
    // The picker shows only a list entry; a chosen party outside the list
    // stays chosen for the save.
    if (chosen >= 0)
        m_draft.customer = m_customers.at(chosen);
    // A chosen index of -1 leaves the picker without a selection.
    showParties(names, chosen);
}

void AddSalesReturnScreen::selectCustomer(const records::Party &customer)
{
    m_draft.customer = customer;
    refreshCustomers();
}

QCoro::Task<void> AddSalesReturnScreen::proposeNumber()
{
    QPointer<AddSalesReturnScreen> self(this);
    lockNumber(true); // typing now would be overwritten
    // The clock's number stands in when there is no company whose notes could be read.
    documents::ProposedNumber proposed { proposedReturnNumber(QDateTime::currentMSecsSinceEpoch()),
        QStringLiteral("CR") };
    if (AppGlobals::currentCompanyId) {
        auto task = proposeReturnNumber(*AppGlobals::currentCompanyId);
        proposed = co_await task;
    }
    if (!self)
        co_return;
    showNumber(proposed.number);
    // Kept beside the shown number, so that the draft still tells what was proposed once the user
    // types another.
    m_draft.proposedNumber = proposed;
    lockNumber(false);
    markLoadDone();
}

QCoro::Task<void> AddSalesReturnScreen::fetchCustomers()
{
    QPointer<AddSalesReturnScreen> self(this);
    std::optional<QList<records::Party>> rows;
    try {
        // Thrown inside the try so that a missing company takes the same path as a failed read:
        // logged, with the picker left as it is.
        if (!AppGlobals::currentCompanyId)
            throw backend::BackendError(QStringLiteral("No company selected"));
        auto task = items::fetchOfferedParties(*AppGlobals::currentCompanyId, QStringLiteral("Customer"));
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
    // Reported after a failure too; otherwise the awaited loads would never be complete.
    markLoadDone();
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
        // Replaces the whole draft, including the date the constructor set, so the widgets are
        // filled from it again afterwards.
        m_draft = *stored;
        showStoredDraft();
        refreshCustomers();
    } else {
        // The draft keeps its returnId after a failed load, so the screen still counts as editing
        // that note.
        showSnackBar(this, QStringLiteral("Error loading credit note: ") + failure, SnackKind::Error);
    }
    setBusy(false);
    markLoadDone();
}

QCoro::Task<void> AddSalesReturnScreen::showItemSelectorModal()
{
    QPointer<AddSalesReturnScreen> self(this);
    // The sheet gets the catalogue as it is now; the read started below does not change the list
    // it shows.
    auto *sheet = new SalesReturnItemSheet(catalogue());
    clearFocus();
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // Raises the number of awaited loads before the new read starts, as expectLoads() did for the
    // first three.
    expectOneMoreLoad();
    readCatalogue(AppGlobals::currentCompanyId.value_or(QString())); // for the next opening
    auto showBottomSheetTask = Navigator::instance().showBottomSheet(sheet);
    const QVariant result = co_await showBottomSheetTask;
    // The sheet returns a line only through its add button; a result that holds none leaves the
    // note unchanged.
    if (!stillShown(self) || !result.canConvert<SalesReturnLine>())
        co_return;
    appendLine(result.value<SalesReturnLine>());
}

QCoro::Task<void> AddSalesReturnScreen::showEditItemModal(int index)
{
    // The sheet is built from the line at this index, so it must exist.
    if (index < 0 || index >= m_draft.lines.size())
        co_return;
    QPointer<AddSalesReturnScreen> self(this);
    auto showBottomSheetTask
        = Navigator::instance().showBottomSheet(new SalesReturnLineSheet(m_draft.lines.at(index)));
    const QVariant result = co_await showBottomSheetTask;
    if (!stillShown(self) || !result.canConvert<SalesReturnLine>())
        co_return;
    // The sheet edits a copy; the draft's line changes here and not before.
    replaceLine(index, result.value<SalesReturnLine>());
}

std::optional<QString> AddSalesReturnScreen::saveProblem()
{
    return salesReturnProblem(m_draft);
}

QCoro::Task<QString> AddSalesReturnScreen::stockWarning()
{
    return SalesReturnSaver::stockWarning(m_draft);
}

QCoro::Task<documents::SavedDocument> AddSalesReturnScreen::storeNote()
{
    return saveCreditNote(m_draft, AppGlobals::currentCompanyId);
}

QString AddSalesReturnScreen::savedMessage() const
{
    // A draft with a returnId is an edit and gets the "updated" message, one without it the
    // "saved" message.
    return SalesReturnSaver::successMessage(m_draft.returnId.has_value());
}

QCoro::Task<void> AddSalesReturnScreen::printStored(documents::SavedDocument)
{
    return generatePdf();
}

QCoro::Task<void> AddSalesReturnScreen::generatePdf()
{
    // The figures are taken from the draft before the wait, so edits made while the PDF is
    // produced do not alter it.
    auto shareInvoicePdfTask = shareInvoicePdf(this, salesReturnEditorPdfArgs(m_draft));
    co_await shareInvoicePdfTask;
}

} // namespace sorvik::sales
