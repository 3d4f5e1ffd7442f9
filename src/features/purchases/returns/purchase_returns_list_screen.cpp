#include "features/purchases/returns/purchase_returns_list_screen.h"

#include "backend/schema/purchase_return_columns.h"
#include "core/documents/list_row_texts.h"
#include "core/documents/purchase_kinds.h"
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
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

using DebitNoteListColumns = backend::columns::PurchaseReturns;

struct DebitNoteChoice
{
    ui::ReturnAction action;
    const char *text;
    const char *name; // the button's object name
};

constexpr DebitNoteChoice kDebitNoteChoices[] = {
    { ui::ReturnAction::Edit, "Edit", "editNoteButton" },
    { ui::ReturnAction::Print, "Print", "printNoteButton" },
    { ui::ReturnAction::Delete, "Delete", "deleteNoteButton" },
};

// The options of one note; closes with the action chosen.
QWidget *makeDebitNoteOptionsSheet(const backend::Record &note, const QList<ui::ReturnAction> &offered)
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
        layout->addWidget(
            ui::makeSheetChoice(sheet, QString::fromLatin1(choice.text), QVariant::fromValue(choice.action),
                QString::fromLatin1(choice.name), nullptr, choice.action == ui::ReturnAction::Delete));
    }
    return sheet;
}

ui::ReturnsListKind debitNotesKind()
{
    ui::ReturnsListKind kind;
    kind.screenName = QStringLiteral("PurchaseReturnsListScreen");
    kind.title = QStringLiteral("Purchase Returns");
    kind.subtitle = QStringLiteral("Debit Notes");
    kind.noteKind = documents::debitNoteKind;
    kind.searchName = QStringLiteral("debitNoteSearchField");
    kind.searchPlaceholder = QStringLiteral("Search by return no. or party...");
    kind.chipNamePrefix = QStringLiteral("monthChip");
    kind.totalHeading = QStringLiteral("TOTAL DEBITS");
    kind.totalName = QStringLiteral("debitTotalLabel");
    kind.countName = QStringLiteral("debitCountLabel");
    kind.countText = debitNoteCountText;
    kind.emptyText = QStringLiteral("No debit notes found.");
    kind.listName = QStringLiteral("debitNoteList");
    kind.amountText = [](const backend::Record &note) {
        return purchaseAmountText(note.value(DebitNoteListColumns::totalAmount));
    };
    kind.failureLog = QStringLiteral("Error fetching purchase returns: ");
    kind.source = debitNotesSource();
    kind.idColumn = DebitNoteListColumns::id;
    kind.quietReloads = true;
    kind.floatingText = QStringLiteral("+ New Debit Note");
    kind.floatingName = QStringLiteral("newDebitNoteButton");
    kind.floatingColour = theme::accent;
    kind.editor
        = [](std::optional<QString> returnId) { return new AddPurchaseReturnScreen(std::move(returnId)); };
    kind.reprint = debitNoteReprintPdf;
    kind.deleteTitle = QStringLiteral("Delete Debit Note?");
    kind.remove = DebitNoteSaver::deleteNote;
    kind.deletedText = QStringLiteral("Debit note deleted");
    return kind;
}

} // namespace

PurchaseReturnsListScreen::PurchaseReturnsListScreen(QWidget *parent)
    : ui::ReturnsListScreen(debitNotesKind(), parent)
{
    connect(listView(), &QListView::clicked, this, [this](const QModelIndex &index) {
        if (const std::optional<backend::Record> note = rowAt(index))
            showOptions(*note);
    });
}

QCoro::Task<void> PurchaseReturnsListScreen::showOptions(backend::Record note)
{
    QPointer<PurchaseReturnsListScreen> self(this);
    auto sheetTask = Navigator::instance().showBottomSheet(makeDebitNoteOptionsSheet(note, offeredActions()));
    const QVariant choice = co_await sheetTask;
    if (!stillShown(self) || choice.metaType() != QMetaType::fromType<ui::ReturnAction>())
        co_return;
    auto actTask = act(choice.value<ui::ReturnAction>(), std::move(note));
    co_await actTask;
}

} // namespace sorvik::purchases
