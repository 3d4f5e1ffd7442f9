/*
 * Sets up the credit notes list by filling a DocumentListKind with texts, a data source and
 * callbacks, and handing it to the shared DocumentListScreen base. The constructor then lays out
 * the base's search field, period field and total card, replaces the row delegate with one that
 * has action icons, and calls start last. A click on an icon goes from the delegate's signal
 * through rowAt to the base's act.
 */
#include "features/sales/returns/sales_returns_list_screen.h"

#include "backend/schema/sales_columns.h"
#include "core/documents/sales_kinds.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/sales/returns/credit_note_accent.h"
#include "features/sales/returns/credit_note_row_delegate.h"
#include "features/sales/returns/sales_return_deleter.h"
#include "features/sales/returns/sales_return_editor_screen.h"
#include "features/sales/returns/sales_return_pdf.h"
#include "shared/desktop/app_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace sorvik::sales {

namespace {

using CreditNoteListColumns = backend::columns::SalesReturns;

QString creditNoteAmountText(const backend::Record &note)
{
    // Painted: a damaged cell shows no amount rather than ending the paint.
    try {
        return fmt::rupees2(records::moneyField(note, CreditNoteListColumns::totalAmount));
    } catch (const std::exception &) {
        return QString();
    }
}

ui::DocumentListKind creditNotesKind()
{
    ui::DocumentListKind kind;
    kind.screenName = QStringLiteral("SalesReturnsListScreen");
    kind.title = QStringLiteral("Sales Returns");
    kind.subtitle = QStringLiteral("Credit Notes");
    kind.documentKind = documents::creditNoteKind;
    kind.searchName = QStringLiteral("returnsSearchField");
    kind.searchPlaceholder = QStringLiteral("Search by return no. or party...");
    kind.periods = ui::ListPeriods::Months;
    kind.chipNamePrefix = QStringLiteral("monthChip_");
    kind.chipRole = "creditNoteMonthChip";
    kind.totalCard = ui::ListTotalCard {
        .heading = QStringLiteral("TOTAL CREDITS"),
        .totalName = QStringLiteral("returnsTotalLabel"),
        .totalRole = "creditNoteTotal",
        .totalText = [](Money total) { return fmt::rupees2(total); },
        .countName = QStringLiteral("returnsCountLabel"),
        .countText = [](qint64 count) { return QString::number(count) + QStringLiteral(" credit note(s)"); },
    };
    kind.listName = QStringLiteral("returnsList");
    kind.listRole = "salesReturnsListScreenList";
    // Must be set before rowTexts and deleteQuestion below, because both are built from
    // kind.source.
    kind.source = creditNotesSource();
    kind.rowTexts = ui::noteRowTexts(kind.source, creditNoteAmountText);
    kind.failureLog = QStringLiteral("Error fetching sales returns: ");
    kind.idColumn = CreditNoteListColumns::id;
    kind.floatingText = QStringLiteral("+ New Credit Note");
    kind.floatingName = QStringLiteral("newCreditNoteButton");
    kind.floatingColour = kCreditNoteAccent;
    // nullopt opens the editor on a new note, while rowScreen passes the row's id so that the
    // editor opens the stored one.
    kind.newScreen = [] { return new AddSalesReturnScreen(std::nullopt); };
    kind.rowScreen = [](const backend::Record &note) {
        return new AddSalesReturnScreen(records::textOf(note.value(CreditNoteListColumns::id)));
    };
    kind.reprint = salesReturnReprintArgs;
    kind.deleteTitle = QStringLiteral("Delete Credit Note?");
    kind.deleteQuestion = ui::noteDeleteQuestion(kind.source.numberColumn);
    kind.remove = SalesReturnDeleter::deleteReturn;
    kind.deleteFailureText = errorText;
    kind.deleteFailedPrefix = QStringLiteral("Error: ");
    kind.deletedText = QStringLiteral("Credit note deleted");
    return kind;
}

} // namespace

// The kind is built before the base is constructed, so creditNotesKind is a free function that
// needs nothing from this object.
SalesReturnsListScreen::SalesReturnsListScreen(QWidget *parent)
    : ui::DocumentListScreen(creditNotesKind(), parent)
{
    theme::setRole(this, "salesReturnsListScreen");
    content()->addWidget(searchField());
    content()->addWidget(periodField());
    content()->addWidget(totalCard());
    auto *rowDelegate = new CreditNoteRowDelegate(listView());
    rowDelegate->setActions(offeredActions());
    // The index is turned into a record at the moment of the click. When rowAt finds no row for
    // it, the click is dropped.
    connect(rowDelegate, &CreditNoteRowDelegate::actionClicked, this,
        [this](ui::RowAction action, const QModelIndex &index) {
            if (const std::optional<backend::Record> note = rowAt(index))
                act(action, *note);
        });
    // The view does not delete a delegate that is replaced. The old one is fetched first and
    // deleted after the swap, so the view never holds a pointer to a deleted delegate.
    QAbstractItemDelegate *plain = listView()->itemDelegate();
    listView()->setItemDelegate(rowDelegate);
    delete plain;
    start(ui::makeEmptyListText(QStringLiteral("No credit notes found."), "salesListScreenText"));
}

} // namespace sorvik::sales
