/*
 * Sets up the shared document list for purchase bills and adds what is special to them: an import
 * button, a header with count and total, and an empty page. purchaseListKind() describes texts,
 * source, screens and delete to the base class, which gets it before the constructor body runs.
 * The body then builds the widgets and ends with start(). Later the base's figures reach the
 * header through showSummary(), and a closed import screen leads to a reload.
 */
#include "features/purchases/list/purchase_list_screen.h"

#include "backend/schema/purchase_columns.h"
#include "core/documents/purchase_kinds.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/purchases/common/purchase_bill_delete.h"
#include "features/purchases/list/purchase_list_logic.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/screen_routes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

using PurchaseListColumns = backend::columns::PurchaseBills;

// Serves both the list row and the options card, so the two show the same amount text for a bill.
QString purchaseRowAmount(const backend::Record &bill)
{
    return purchaseAmountText(bill.value(PurchaseListColumns::totalAmount));
}

// Builds its own bill line, with two spaces on either side of the dot where purchaseBillLine has
// one. A change to the wording or to the "N/A" fallback has to be made in both places.
ui::DocumentOptionsCard purchaseOptionsCard(const backend::Record &bill)
{
    QString number = records::textOf(bill.value(PurchaseListColumns::billNumber));
    if (number.isEmpty())
        number = QStringLiteral("N/A");
    return { purchaseSupplierName(bill),
        QStringLiteral("Bill: ") + number + QStringLiteral("  •  ")
            + records::datePart(bill.value(PurchaseListColumns::billDate)),
        purchaseRowAmount(bill), QString() };
}

ui::DocumentListKind purchaseListKind()
{
    ui::DocumentListKind kind;
    kind.screenName = QStringLiteral("PurchaseListScreen");
    kind.title = QStringLiteral("Purchase Bills");
    kind.documentKind = documents::purchaseBillKind;
    kind.searchName = QStringLiteral("purchaseSearchField");
    kind.searchPlaceholder = QStringLiteral("Search by bill no or supplier...");
    kind.listName = QStringLiteral("purchaseList");
    kind.amountColour = theme::text;
    // The order matters: supplier, bill line, amount.
    kind.rowTexts = { purchaseSupplierName, purchaseBillLine, purchaseRowAmount };
    kind.failureLog = QStringLiteral("Error fetching purchases: ");
    kind.source = purchaseListSource();
    kind.channelPrefix = QStringLiteral("purchase_bills_live_");
    kind.liveCompanyColumn = PurchaseListColumns::companyId;
    kind.quietReloads = true;
    kind.optionsName = QStringLiteral("purchaseOptionsSheet");
    kind.optionsPartyName = QStringLiteral("optionsSupplier");
    kind.optionsCard = purchaseOptionsCard;
    kind.viewText = QStringLiteral("View Details");
    kind.floatingText = QStringLiteral("+ New Bill");
    kind.floatingName = QStringLiteral("newBillButton");
    // The screens are built when these functions are called, not when the kind is made, so the
    // routes are looked up at the time of use.
    kind.newScreen = [] { return Navigator::instance().routes().build(routes::kNewPurchase); };
    kind.rowScreen = [](const backend::Record &bill) {
        return Navigator::instance().routes().build(routes::kPurchaseDetail, bill);
    };
    kind.rowScreenClosesWithChange = true;
    kind.deleteTitle = QStringLiteral("Delete Bill?");
    kind.deleteQuestion = [](const backend::Record &bill) {
        return QStringLiteral("Delete purchase bill ")
            + records::textOf(bill.value(PurchaseListColumns::billNumber))
            + QStringLiteral("? This cannot be undone.");
    };
    kind.deletingText = QStringLiteral("Deleting purchase...");
    // Takes the record by value, so the delete works on its own copy and holds no reference into
    // the list's rows.
    kind.remove
        = [](backend::Record bill) { return deletePurchaseBill(std::move(bill), PurchaseDeleteFrom::List); };
    kind.deleteFailedPrefix = QStringLiteral("Error deleting purchase: ");
    kind.deletedText = QStringLiteral("Purchase Bill deleted successfully");
    return kind;
}

} // namespace

PurchaseListScreen::PurchaseListScreen(QWidget *parent)
    : ui::DocumentListScreen(purchaseListKind(), parent)
{
    // Asked once and used for both the import button and the button on the empty page, so the two
    // are offered under the same right.
    const bool canCreate = mayCreate();
    // The import registers its screen itself; until it does, nothing is offered.
    Navigator *navigator = Navigator::current();
    // The pointer is tested before its routes are asked, so a screen made without a navigator
    // simply has no import button.
    if (canCreate && navigator && navigator->routes().contains(routes::kImportPurchase)) {
        auto *import = new QToolButton(titleBar());
        import->setObjectName(QStringLiteral("importBillButton"));
        import->setText(QStringLiteral("Import Bill"));
        import->setToolTip(QStringLiteral("Import Bill"));
        if (auto *barLayout = titleBar()->layout())
            barLayout->addWidget(import);
        // The task that openImport() returns is not kept: a QCoro task starts at once and runs on
        // after its handle is gone.
        connect(import, &QToolButton::clicked, this, [this] { openImport(); });
    }

    QWidget *header = ui::makeRoundedCard();
    auto *headerLayout = new QVBoxLayout(header);
    // Holds both labels, so showSummary() can hide count and total together while the search and
    // period fields below stay usable.
    m_summaryRow = new QWidget;
    auto *summaryLayout = new QHBoxLayout(m_summaryRow);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("purchaseCountLabel"));
    summaryLayout->addWidget(m_count);
    summaryLayout->addStretch(1);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("purchaseTotalLabel"));
    summaryLayout->addWidget(m_total);
    headerLayout->addWidget(m_summaryRow);
    searchField()->setClearButtonEnabled(true);
    // The search and period fields belong to the base class, which also reacts to them; here they
    // are just given their place in the header.
    headerLayout->addWidget(searchField());
    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("Period")));
    periodRow->addStretch(1);
    periodRow->addWidget(periodField());
    headerLayout->addLayout(periodRow);
    content()->addWidget(header);

    // Shown by the base in place of the rows. The stretches of 1 above and 2 below put the text a
    // little over the middle.
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *emptyTitle = new QLabel(QStringLiteral("No purchase bills in this period"));
    emptyTitle->setObjectName(QStringLiteral("emptyText"));
    emptyLayout->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(
        new QLabel(QStringLiteral("Create your first purchase bill or change the date filter.")), 0,
        Qt::AlignHCenter);
    if (canCreate) {
        QPushButton *newBill = ui::makeFilledButton(
            QStringLiteral("New Bill"), theme::accent, QStringLiteral("emptyNewBillButton"));
        emptyLayout->addWidget(newBill, 0, Qt::AlignHCenter);
        connect(newBill, &QPushButton::clicked, this, [this] { openNew(true); });
    }
    emptyLayout->addStretch(2);

    // Comes last because showSummary() uses m_count, m_total and m_summaryRow without a null
    // check; they have to exist before the base begins its work.
    start(empty);
}

// Count and total come from the base's figures for the whole filter, not from adding up the rows
// on screen, which may be one window of many.
void PurchaseListScreen::showSummary()
{
    m_count->setText(billCountText(filteredCount()));
    m_total->setText(fmt::rupees2(filteredTotal()));
    // Hidden during a load and when no row is shown, so a "0 bills" line never stands above the
    // empty page.
    m_summaryRow->setVisible(!loading() && !shownRows().isEmpty());
}

QCoro::Task<void> PurchaseListScreen::openImport()
{
    QWidget *import = Navigator::instance().routes().build(routes::kImportPurchase);
    if (!import)
        co_return;
    // The list may be destroyed while the import screen is open, and the coroutine would then go
    // on with a dead `this`. The guarded pointer is checked before any member is touched again.
    QPointer<PurchaseListScreen> self(this);
    auto pushTask = Navigator::instance().push(import);
    co_await pushTask;
    // Reloads however the import ended, since the result of the push is not looked at.
    if (stillShown(self))
        reload(false);
}

} // namespace sorvik::purchases
