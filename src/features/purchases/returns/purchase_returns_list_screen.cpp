/*
 * Shows the stored debit notes with month chips and a total, and offers actions on each note.
 * debitNotesKind() describes the list as data and callbacks for the general document list screen,
 * which this class extends by placing its parts and adding an options sheet. A click on a row goes
 * to showNoteOptions(), which waits for the sheet and passes the chosen action to act().
 */
#include "features/purchases/returns/purchase_returns_list_screen.h"

#include "backend/schema/purchase_return_columns.h"
#include "core/documents/list_row_texts.h"
#include "core/documents/purchase_kinds.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/purchases/common/purchase_texts.h"
#include "features/purchases/returns/add_purchase_return_screen.h"
#include "features/purchases/returns/debit_note_pdf.h"
#include "features/purchases/returns/debit_note_saver.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/sheet_choice.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

using DebitNoteListColumns = backend::columns::PurchaseReturns;

// One button of the options sheet. The texts are plain literals so that the table can be
// constexpr; they are read as Latin-1, so a character outside it would come out garbled.
struct DebitNoteChoice
{
    ui::RowAction action;
    const char *text;
    const char *name; // the button's object name
};

// The buttons appear in this order, less the actions that are not offered.
constexpr DebitNoteChoice kDebitNoteChoices[] = {
    { ui::RowAction::Edit, "Edit", "editNoteButton" },
    { ui::RowAction::Print, "Print", "printNoteButton" },
    { ui::RowAction::Delete, "Delete", "deleteNoteButton" },
};

// The options of one note; closes with the action chosen.
QWidget *makeDebitNoteOptionsSheet(const backend::Record &note, const QList<ui::RowAction> &offered)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("debitNoteOptionsSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(
        ui::coloured(documents::noteNumberText(note, DebitNoteListColumns::returnNumber), theme::text, true));
    layout->addWidget(new QLabel(debitNoteSubtitle(note)));
    for (const DebitNoteChoice &choice : kDebitNoteChoices) {
        if (!offered.contains(choice.action))
            continue;
        // The action travels inside the QVariant with its exact type, which showNoteOptions()
        // tests for. The last argument is true for Delete alone.
        layout->addWidget(
            ui::makeSheetChoice(sheet, QString::fromLatin1(choice.text), QVariant::fromValue(choice.action),
                QString::fromLatin1(choice.name), nullptr, choice.action == ui::RowAction::Delete));
    }
    return sheet;
}

ui::DocumentListKind debitNotesKind()
{
    ui::DocumentListKind kind;
    kind.screenName = QStringLiteral("PurchaseReturnsListScreen");
    kind.title = QStringLiteral("Purchase Returns");
    kind.subtitle = QStringLiteral("Debit Notes");
    kind.documentKind = documents::debitNoteKind;
    kind.searchName = QStringLiteral("debitNoteSearchField");
    kind.searchPlaceholder = QStringLiteral("Search by return no. or party...");
    kind.periods = ui::ListPeriods::Months;
    kind.chipNamePrefix = QStringLiteral("monthChip");
    kind.totalCard = ui::ListTotalCard {
        .heading = QStringLiteral("TOTAL DEBITS"),
        .totalName = QStringLiteral("debitTotalLabel"),
        .totalText = [](Money total) { return fmt::rupees2(total); },
        .countName = QStringLiteral("debitCountLabel"),
        .countText = debitNoteCountText,
    };
    kind.listName = QStringLiteral("debitNoteList");
    // Set before rowTexts and deleteQuestion, which both read kind.source; moved below them, they
    // would be given an empty source.
    kind.source = debitNotesSource();
    kind.rowTexts = ui::noteRowTexts(kind.source, [](const backend::Record &note) {
        return purchaseAmountText(note.value(DebitNoteListColumns::totalAmount));
    });
    kind.failureLog = QStringLiteral("Error fetching purchase returns: ");
    kind.idColumn = DebitNoteListColumns::id;
    kind.quietReloads = true;
    kind.floatingText = QStringLiteral("+ New Debit Note");
    kind.floatingName = QStringLiteral("newDebitNoteButton");
    // No id makes the editor start a new note, while rowScreen passes the row's id and so opens
    // the stored one.
    kind.newScreen = [] { return new AddPurchaseReturnScreen(std::nullopt); };
    kind.rowScreen = [](const backend::Record &note) {
        return new AddPurchaseReturnScreen(records::textOf(note.value(DebitNoteListColumns::id)));
    };
    kind.reprint = debitNoteReprintPdf;
    kind.deleteTitle = QStringLiteral("Delete Debit Note?");
    kind.deleteQuestion = ui::noteDeleteQuestion(kind.source.numberColumn);
    kind.remove = DebitNoteSaver::deleteNote;
    kind.deleteFailureText = errorText;
    kind.deleteFailedPrefix = QStringLiteral("Error: ");
    kind.deletedText = QStringLiteral("Debit note deleted");
    return kind;
}

} // namespace

PurchaseReturnsListScreen::PurchaseReturnsListScreen(QWidget *parent)
    : ui::DocumentListScreen(debitNotesKind(), parent)
{
    content()->addWidget(searchField());
    content()->addWidget(periodField());
    content()->addWidget(totalCard());
    connect(listView(), &QListView::clicked, this, [this](const QModelIndex &index) {
        // An index without a record gives nothing, and the click is then ignored.
        if (const std::optional<backend::Record> note = rowAt(index))
            showNoteOptions(*note);
    });
    // Called last, once the fields, the total card and the click handler are in place.
    start(ui::makeEmptyListText(QStringLiteral("No debit notes found.")));
}

QCoro::Task<void> PurchaseReturnsListScreen::showNoteOptions(backend::Record note)
{
    // The screen can be closed while the sheet is open, so it is watched by a guarded pointer and
    // checked before act() is called on it.
    QPointer<PurchaseReturnsListScreen> self(this);
    auto sheetTask = Navigator::instance().showBottomSheet(makeDebitNoteOptionsSheet(note, offeredActions()));
    const QVariant choice = co_await sheetTask;
    // A sheet closed without a choice gives no RowAction. The type is compared first because
    // value() on any unrelated variant returns a default RowAction, which could pass for a real
    // choice.
    if (!stillShown(self) || choice.metaType() != QMetaType::fromType<ui::RowAction>())
        co_return;
    auto actTask = act(choice.value<ui::RowAction>(), std::move(note));
    co_await actTask;
}

} // namespace sorvik::purchases
