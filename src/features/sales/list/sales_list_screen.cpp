/*
 * Describes the sales history to the shared list screen and arranges its controls. salesListKind
 * fills one description with texts, object names, the read source and the callbacks for opening
 * and deleting; the base class gets it in its constructor. The screen's own constructor then
 * places the search field, period field and total card that the base provides, and calls start
 * once the layout stands. The small text functions serve both the rows and the options sheet, so
 * an invoice reads alike in both.
 */
#include "features/sales/list/sales_list_screen.h"

#include "backend/schema/sales_columns.h"
#include "core/documents/sales_kinds.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/common/sale_screens.h"
#include "features/sales/list/sales_list_logic.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::sales {

namespace {

using SalesListColumns = backend::columns::SaleBills;

// The second line of a row: bill number and the date part of the bill date, without its time.
QString salesBillLine(const backend::Record &row)
{
    return QStringLiteral("Bill: ") + records::textOf(row.value(SalesListColumns::billNumber))
        + QStringLiteral(" • ") + records::datePart(row.value(SalesListColumns::billDate));
}

// Goes through formatSalesMoney, so a damaged amount shows as ₹0.00 instead of breaking the row.
QString salesAmountText(const backend::Record &row)
{
    return QStringLiteral("₹") + formatSalesMoney(row.value(SalesListColumns::totalAmount));
}

// The fields are filled by position: customer, bill number, amount, date. Number and date are
// separate here, where the row joins them in one line.
ui::DocumentOptionsCard saleOptionsCard(const backend::Record &row)
{
    return { saleCustomerName(row),
        QStringLiteral("Bill: ") + records::textOf(row.value(SalesListColumns::billNumber)),
        salesAmountText(row), records::datePart(row.value(SalesListColumns::billDate)) };
}

// Many entries are functions handed over uncalled, so the base can run them later with the record
// at hand. The names set object names and the roles select styling, so renaming one means changing
// whatever looks it up.
ui::DocumentListKind salesListKind()
{
    ui::DocumentListKind kind;
    kind.screenName = QStringLiteral("SalesListScreen");
    kind.title = QStringLiteral("Sales History");
    kind.documentKind = documents::invoiceKind;
    kind.searchName = QStringLiteral("salesSearchField");
    kind.searchPlaceholder = QStringLiteral("Search invoice or party...");
    // Grouped as the rows below it are, so one figure reads one way here.
    kind.totalCard = ui::ListTotalCard {
        .heading = QStringLiteral("TOTAL SALES"),
        .totalName = QStringLiteral("salesTotalLabel"),
        .totalRole = "salesListScreenTotal",
        .totalText = [](Money total) { return QStringLiteral("₹") + fmt::grouped(total); },
        .countName = QStringLiteral("salesCountLabel"),
        .countRole = "muted",
        .countText = [](qint64 count) { return QString::number(count) + QStringLiteral(" invoices"); },
        .badgeRole = "salesListScreenBadge",
    };
    kind.listName = QStringLiteral("salesList");
    kind.listRole = "salesListScreenList";
    kind.amountColour = theme::success;
    // The order counts: name, line below it, amount.
    kind.rowTexts = { saleCustomerName, salesBillLine, salesAmountText };
    kind.failureLog = QStringLiteral("Error fetching sales: ");
    // Table, date column and search column come from the same source the list logic defines, so
    // paging and totals follow one definition.
    kind.source = salesListSource();
    kind.channelPrefix = QStringLiteral("sales_list_live_");
    kind.liveCompanyColumn = SalesListColumns::companyId;
    kind.optionsName = QStringLiteral("saleOptionsSheet");
    kind.optionsPartyName = QStringLiteral("optionsCustomer");
    kind.optionsPartyRole = "salesListScreenName";
    kind.optionsAmountRole = "salesListScreenAmount";
    kind.optionsCard = saleOptionsCard;
    kind.viewText = QStringLiteral("View Details & Print");
    kind.deleteRole = "salesListScreenRemove";
    kind.floatingText = QStringLiteral("+ New Invoice");
    kind.floatingName = QStringLiteral("floatingNewInvoiceButton");
    // No id makes the editor start a new invoice.
    kind.newScreen = [] { return makeSaleEditorScreen(std::nullopt); };
    // Takes the whole record of the chosen row, so the detail screen can show its header from what
    // the list has already read.
    kind.rowScreen = makeSaleDetailScreen;
    kind.deleteTitle = QStringLiteral("Delete Invoice?");
    // The question is the same for every invoice, so the record is left unused.
    kind.deleteQuestion = [](const backend::Record &) {
        return QStringLiteral("Are you sure you want to delete this invoice? This action cannot be undone.");
    };
    kind.deletingText = QStringLiteral("Deleting invoice...");
    kind.remove = SaleDeleter::deleteSale;
    kind.deleteFailedPrefix = QStringLiteral("Error deleting sale: ");
    kind.deletedText = QStringLiteral("Invoice deleted");
    return kind;
}

// Shown when there are no invoices. The page is created without a parent, so whoever receives it
// must take it over; its labels become its children through the layout. The stretches of 1 and 2
// put the content above the middle: of 300 spare pixels, 100 go above and 200 below.
QWidget *makeSalesEmptyPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto *icon = new QLabel;
    icon->setPixmap(QIcon(QStringLiteral(":/images/sales_icon_receipt.svg")).pixmap(56, 56));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("No invoices found."));
    text->setObjectName(QStringLiteral("emptyText"));
    theme::setRole(text, "salesListScreenText");
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    return page;
}

} // namespace

SalesListScreen::SalesListScreen(QWidget *parent)
    : ui::DocumentListScreen(salesListKind(), parent)
{
    theme::setRole(this, "salesListScreen");

    searchField()->setClearButtonEnabled(true);
    content()->addWidget(searchField());
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(ui::makeSectionLabel(QStringLiteral("FILTER BY DATE")));
    filterRow->addStretch(1);
    filterRow->addWidget(periodField());
    content()->addLayout(filterRow);
    content()->addWidget(totalCard());

    auto *invoicesRow = new QHBoxLayout;
    invoicesRow->addWidget(ui::makeSectionLabel(QStringLiteral("INVOICES")));
    invoicesRow->addStretch(1);
    // Tested once, while the screen is built; a user who may not create invoices gets no button in
    // this row.
    if (mayCreate()) {
        QPushButton *newInvoice = ui::makeFilledButton(
            QStringLiteral("New Invoice"), theme::accent, QStringLiteral("newInvoiceButton"));
        invoicesRow->addWidget(newInvoice);
        connect(newInvoice, &QPushButton::clicked, this, [this] { openNew(); });
    }
    content()->addLayout(invoicesRow);

    // Comes last, after the controls have been placed above the list.
    start(makeSalesEmptyPage());
}

} // namespace sorvik::sales
