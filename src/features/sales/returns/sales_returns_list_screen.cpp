#include "features/sales/returns/sales_returns_list_screen.h"

#include "backend/schema/sales_columns.h"
#include "core/documents/sales_kinds.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/sales/returns/credit_note_accent.h"
#include "features/sales/returns/credit_note_row_delegate.h"
#include "features/sales/returns/sales_return_deleter.h"
#include "features/sales/returns/sales_return_editor_screen.h"
#include "features/sales/returns/sales_return_pdf.h"
#include "shared/desktop/app_theme.h"

#include <QListView>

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

ui::ReturnsListKind creditNotesKind()
{
    ui::ReturnsListKind kind;
    kind.screenName = QStringLiteral("SalesReturnsListScreen");
    kind.title = QStringLiteral("Sales Returns");
    kind.subtitle = QStringLiteral("Credit Notes");
    kind.noteKind = documents::creditNoteKind;
    kind.searchName = QStringLiteral("returnsSearchField");
    kind.searchPlaceholder = QStringLiteral("Search by return no. or party...");
    kind.chipNamePrefix = QStringLiteral("monthChip_");
    kind.chipRole = "creditNoteMonthChip";
    kind.totalHeading = QStringLiteral("TOTAL CREDITS");
    kind.totalName = QStringLiteral("returnsTotalLabel");
    kind.totalRole = "creditNoteTotal";
    kind.countName = QStringLiteral("returnsCountLabel");
    kind.countText = [](qint64 count) { return QString::number(count) + QStringLiteral(" credit note(s)"); };
    kind.emptyText = QStringLiteral("No credit notes found.");
    kind.emptyRole = "salesListScreenText";
    kind.listName = QStringLiteral("returnsList");
    kind.listRole = "salesReturnsListScreenList";
    kind.amountText = creditNoteAmountText;
    kind.failureLog = QStringLiteral("Error fetching sales returns: ");
    kind.source = creditNotesSource();
    kind.idColumn = CreditNoteListColumns::id;
    kind.floatingText = QStringLiteral("+ New Credit Note");
    kind.floatingName = QStringLiteral("newCreditNoteButton");
    kind.floatingColour = kCreditNoteAccent;
    kind.editor
        = [](std::optional<QString> returnId) { return new AddSalesReturnScreen(std::move(returnId)); };
    kind.reprint = salesReturnReprintArgs;
    kind.deleteTitle = QStringLiteral("Delete Credit Note?");
    kind.remove = SalesReturnDeleter::deleteReturn;
    kind.deletedText = QStringLiteral("Credit note deleted");
    return kind;
}

} // namespace

SalesReturnsListScreen::SalesReturnsListScreen(QWidget *parent)
    : ui::ReturnsListScreen(creditNotesKind(), parent)
{
    theme::setRole(this, "salesReturnsListScreen");
    auto *rowDelegate = new CreditNoteRowDelegate(listView());
    rowDelegate->setActions(offeredActions());
    connect(rowDelegate, &CreditNoteRowDelegate::actionClicked, this,
        [this](ui::ReturnAction action, const QModelIndex &index) {
            if (const std::optional<backend::Record> note = rowAt(index))
                act(action, *note);
        });
    QAbstractItemDelegate *plain = listView()->itemDelegate();
    listView()->setItemDelegate(rowDelegate);
    delete plain;
}

} // namespace sorvik::sales
