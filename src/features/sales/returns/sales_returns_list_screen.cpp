#include "features/sales/returns/sales_returns_list_screen.h"

#include "backend/schema/party_columns.h"

#include "backend/schema/sales_columns.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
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

QString creditNoteNumber(const backend::Record &note)
{
    const QString number = records::textOf(note.value(CreditNoteListColumns::returnNumber));
    return number.isEmpty() ? QStringLiteral("-") : number;
}

QString creditNotePartyAndDate(const backend::Record &note)
{
    const QString party
        = records::embeddedText(note, backend::columns::Parties::table, backend::columns::Parties::partyName);
    return (party.isEmpty() ? QStringLiteral("-") : party) + QStringLiteral(" · ")
        + records::datePart(note.value(CreditNoteListColumns::returnDate));
}

QString creditNoteAmountText(const backend::Record &note)
{
    // Painted: a damaged cell shows no amount rather than ending the paint.
    try {
        return fmt::rupees2(records::moneyField(note, CreditNoteListColumns::totalAmount));
    } catch (const std::exception &) {
        return QString();
    }
}

QCoro::Task<ui::DocumentListRead> readCreditNotes(QString companyId, QString search, std::optional<int> month)
{
    auto filterTask = creditNoteFilterFor(companyId, search, month);
    const CreditNoteFilter filter = co_await filterTask;
    co_return ui::DocumentListRead {
        [filter](paging::LastRow last, int count) {
            return fetchSalesReturnsPage(filter, std::move(last), count);
        },
        [filter] { return fetchSalesReturnsSummary(filter); },
    };
}

QCoro::Task<pdf::InvoicePdfRequest> reprintCreditNote(backend::Record note)
{
    auto linesTask = fetchSalesReturnPrintLines(records::textOf(note.value(CreditNoteListColumns::id)));
    const backend::Records lines = co_await linesTask;
    co_return salesReturnReprintArgs(note, lines);
}

ui::ReturnsListKind creditNotesKind()
{
    ui::ReturnsListKind kind;
    kind.screenName = QStringLiteral("SalesReturnsListScreen");
    kind.title = QStringLiteral("Sales Returns");
    kind.subtitle = QStringLiteral("Credit Notes");
    kind.permissionArea = QStringLiteral("sales");
    kind.searchName = QStringLiteral("returnsSearchField");
    kind.searchPlaceholder = QStringLiteral("Search by return no. or party...");
    kind.monthLabels = salesReturnMonthLabels();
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
    kind.rowTexts = { creditNoteNumber, creditNotePartyAndDate, creditNoteAmountText };
    kind.firstPage = kCreditNotesFirstPage;
    kind.nextPage = kCreditNotesNextPage;
    kind.failureLog = QStringLiteral("Error fetching sales returns: ");
    kind.read = readCreditNotes;
    kind.floatingText = QStringLiteral("+ New Credit Note");
    kind.floatingName = QStringLiteral("newCreditNoteButton");
    kind.floatingColour = kCreditNoteAccent;
    kind.editor
        = [](std::optional<QString> returnId) { return new AddSalesReturnScreen(std::move(returnId)); };
    kind.reprint = reprintCreditNote;
    kind.deleteTitle = QStringLiteral("Delete Credit Note?");
    kind.numberColumn = CreditNoteListColumns::returnNumber;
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
    QList<CreditNoteRowDelegate::Action> actions;
    if (StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("edit")))
        actions << CreditNoteRowDelegate::Action::Edit;
    actions << CreditNoteRowDelegate::Action::Print;
    if (StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("delete")))
        actions << CreditNoteRowDelegate::Action::Delete;
    rowDelegate->setActions(actions);
    connect(rowDelegate, &CreditNoteRowDelegate::actionClicked, this,
        [this](CreditNoteRowDelegate::Action action, const QModelIndex &index) {
            const std::optional<backend::Record> note = rowAt(index);
            if (!note)
                return;
            switch (action) {
            case CreditNoteRowDelegate::Action::Edit:
                openEditor(records::textOf(note->value(CreditNoteListColumns::id)));
                break;
            case CreditNoteRowDelegate::Action::Print:
                printReturn(*note);
                break;
            case CreditNoteRowDelegate::Action::Delete:
                deleteReturn(*note);
                break;
            }
        });
    QAbstractItemDelegate *plain = listView()->itemDelegate();
    listView()->setItemDelegate(rowDelegate);
    delete plain;
}

} // namespace sorvik::sales
