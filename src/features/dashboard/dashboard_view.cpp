/*
 * Switches the dashboard between a loading skeleton, the full body and a plain welcome text. The
 * loader holds figures, settings and period; its signals lead to rebuild(), which keeps the header
 * and skeleton but replaces the whole body. Header actions go back to the loader, while taps on
 * cards and chips leave as openRequested for the owner to act on. Permissions are read while the
 * body is built, so a changed permission shows at the next rebuild. The sales goal lives in this
 * view, and saving a new one rebuilds too.
 */
#include "features/dashboard/dashboard_view.h"

#include "core/business_category.h"
#include "core/number_format.h"
#include "core/permission_names.h"
#include "features/dashboard/dashboard_cards.h"
#include "features/dashboard/dashboard_goal.h"
#include "features/dashboard/dashboard_header.h"
#include "features/dashboard/dashboard_lists.h"
#include "features/dashboard/dashboard_sales_chart.h"
#include "features/dashboard/dashboard_skeleton.h"
#include "features/dashboard/dashboard_texts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"

#include <QCoro/QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sorvik {

using namespace dashboard_texts;

DashboardView::DashboardView(QWidget *parent)
    : QWidget(parent)
    , m_data(new DashboardDataLoader(this))
{
    setObjectName(QStringLiteral("dashboardView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(14);

    connect(m_data, &DashboardDataLoader::loadingChanged, this, &DashboardView::rebuild);
    connect(m_data, &DashboardDataLoader::figuresChanged, this, &DashboardView::rebuild);
    // The header survives rebuilds and takes its period when created, so a later change has to be
    // handed to it here.
    connect(m_data, &DashboardDataLoader::periodChanged, this, [this](const QString &period) {
        if (m_header)
            m_header->setChosenPeriod(period);
    });
    // Gives the view its header and skeleton before any signal arrives, and a body as well if the
    // loader is not loading. Asking for figures is left to refresh().
    rebuild();
}

void DashboardView::refresh()
{
    m_data->fetchDashboardData();
}

void DashboardView::choosePeriod(const QString &period)
{
    m_data->choosePeriod(period);
}

void DashboardView::setHeaderVisible(bool visible)
{
    // Remembered as well as applied, because rebuild() reads it when it creates the header.
    m_headerVisible = visible;
    if (m_header)
        m_header->setVisible(visible);
}

// Widgets are appended to the layout, so creating the header first, then the skeleton, then the
// body fixes their order from top to bottom. The first two are made once; the body is new each
// time and absent while loading.
void DashboardView::rebuild()
{
    if (!m_header) {
        m_header = static_cast<DashboardHeader *>(buildDashboardHeader());
        m_header->setVisible(m_headerVisible);
        m_layout->addWidget(m_header);
    }
    if (!m_skeleton) {
        m_skeleton = static_cast<DashboardSkeleton *>(buildShimmerDashboard());
        m_layout->addWidget(m_skeleton);
    }

    // Unparenting takes the old body out of the view's child tree at once, so a search by object
    // name can't find both it and its successor. Deletion waits for the event loop, so a call
    // still running in one of its widgets does not lose its object.
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
        m_body = nullptr;
    }
    const bool loading = m_data->isLoading();
    // Visibility also drives the animation: the skeleton starts its loop when shown and stops it
    // when hidden.
    m_skeleton->setVisible(loading);
    if (!loading) {
        // Without the dashboard's view permission the welcome text takes the body's place and is
        // replaced in the same way on the next rebuild.
        m_body = StaffPermissions::hasAccess(permission::area::dashboard, permission::action::view)
            ? buildDashboardBody()
            : buildWelcome();
        m_layout->addWidget(m_body);
    }
}

// rebuild() casts the result back to DashboardHeader without a check, so this has to return the
// header itself, not a widget wrapped around it.
QWidget *DashboardView::buildDashboardHeader()
{
    auto *header = new DashboardHeader(m_data->periodPresets(), m_data->chosenPeriod());
    connect(header, &DashboardHeader::menuRequested, this, &DashboardView::menuRequested);
    connect(header, &DashboardHeader::refreshRequested, this, &DashboardView::refresh);
    connect(header, &DashboardHeader::periodChosen, this, &DashboardView::choosePeriod);
    return header;
}

// The same unchecked cast applies here: the result must be a DashboardSkeleton.
QWidget *DashboardView::buildShimmerDashboard()
{
    return new DashboardSkeleton;
}

QWidget *DashboardView::buildWelcome()
{
    auto *label
        = new QLabel(QStringLiteral("Welcome to Sorvik ERP. Select an option from the sidebar to continue."));
    label->setObjectName(QStringLiteral("dashboardWelcome"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    theme::setRole(label, "dashboardViewLabel");
    return label;
}

QWidget *DashboardView::buildSalesGraph()
{
    // The chart gets its data at construction; new figures reach the screen through a new chart in
    // the next body.
    const DashboardFigures &f = m_data->figures();
    return new DashboardSalesChart(f.salesByDay, f.totalSales);
}

QWidget *DashboardView::buildDashboardBody()
{
    // Both references are read during the build alone. The handlers connected below capture
    // targets by value, so none of them depends on the loader's data later.
    const DashboardFigures &f = m_data->figures();
    const DashboardSettings &s = m_data->settings();
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("dashboardBody"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // A card's figure belongs to the screen it opens: a role that may not
    // see that screen sees "Hidden" in its place.
    const auto figure = [](DashboardTarget target, const QString &text) {
        return dashboardTargetAllowed(target) ? text : hiddenFigureText();
    };
    // The second line goes blank instead of repeating "Hidden" under the figure.
    const auto line = [](DashboardTarget target, const QString &text) {
        return dashboardTargetAllowed(target) ? text : QString();
    };
    // Sets up a card for its target and hands it back, so it can be wrapped around a builder call.
    // A refused card stays visible but gets no tap handler. The target is captured by value
    // because the parameter is gone once this returns.
    auto card = [this](DashboardCard *c, DashboardTarget target) {
        const bool allowed = dashboardTargetAllowed(target);
        c->setTappable(allowed);
        if (allowed)
            connect(c, &DashboardCard::tapped, this, [this, target] { emit openRequested(target); });
        return c;
    };

    // Summary cards, two rows of two.
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    // Two independent checks can hide this figure: the showStockValue setting, inside
    // stockValueText, and access to the product list. The setting alone leaves the card tappable.
    grid->addWidget(
        card(buildSummaryCard(QStringLiteral("stockValueCard"), QStringLiteral("▤"),
                 QStringLiteral("STOCK VALUE"),
                 figure(DashboardTarget::ProductsList, stockValueText(f.stockValue, s.showStockValue)),
                 stockScheme()),
            DashboardTarget::ProductsList),
        0, 0);
    grid->addWidget(card(buildSummaryCard(QStringLiteral("totalSalesCard"), QStringLiteral("↗"),
                             QStringLiteral("TOTAL SALES"),
                             figure(DashboardTarget::SalesList, fmt::rupees0(f.totalSales)), salesScheme()),
                        DashboardTarget::SalesList),
        0, 1);
    grid->addWidget(
        card(buildSummaryCard(QStringLiteral("purchasesCard"), QStringLiteral("⇩"),
                 QStringLiteral("PURCHASES"),
                 figure(DashboardTarget::PurchaseList, fmt::rupees0(f.totalPurchases)), purchasesScheme()),
            DashboardTarget::PurchaseList),
        1, 0);
    grid->addWidget(
        card(buildSummaryCard(QStringLiteral("expensesCard"), QStringLiteral("⇧"), QStringLiteral("EXPENSES"),
                 figure(DashboardTarget::ExpensesList, fmt::rupees0(f.totalExpenses)), expensesScheme()),
            DashboardTarget::ExpensesList),
        1, 1);
    layout->addLayout(grid);

    // Quick actions: refused ones are not shown at all.
    layout->addWidget(buildSectionLabel(QStringLiteral("QUICK ACTIONS")));
    auto *chipsHolder = new QWidget;
    chipsHolder->setObjectName(QStringLiteral("quickActions"));
    auto *chips = new QHBoxLayout(chipsHolder);
    chips->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char *name;
        const char *label;
        DashboardTarget target;
    } actions[] = {
        { "newInvoiceChip", "New Invoice", DashboardTarget::NewInvoice },
        { "recordPaymentChip", "Record Payment", DashboardTarget::RecordPayment },
        { "addProductChip", "Add Product", DashboardTarget::AddProduct },
        { "addExpenseChip", "Add Expense", DashboardTarget::AddExpense },
    };
    // The table's order is the order of the chips from left to right; a refused one is skipped and
    // leaves no hole.
    for (const auto &action : actions) {
        if (!dashboardTargetAllowed(action.target))
            continue;
        QPushButton *chip = buildQuickActionChip(
            QLatin1String(action.name), QStringLiteral("+"), QString::fromUtf8(action.label));
        // A copy, since the table is local and gone by the time a chip is clicked.
        const DashboardTarget target = action.target;
        connect(chip, &QPushButton::clicked, this, [this, target] { emit openRequested(target); });
        chips->addWidget(chip);
    }
    // Takes up the spare width, so a few chips stay together on the left.
    chips->addStretch();
    auto *chipsScroll = new QScrollArea;
    chipsScroll->setWidget(chipsHolder);
    // Lets the holder fill a wide strip; when the chips need more room than there is, the strip
    // scrolls sideways.
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theme::setRole(chipsScroll, "transparent");
    // Measured after the chips are added, because the hint depends on them. The floor of 36 keeps
    // the strip at least 50 high, even when every action is refused.
    chipsScroll->setFixedHeight(std::max(chipsHolder->sizeHint().height(), 36) + 14);
    layout->addWidget(chipsScroll);

    // Balances.
    layout->addWidget(buildSectionLabel(QStringLiteral("BALANCES")));
    auto *balances = new QHBoxLayout;
    balances->setSpacing(12);
    // The two balances open different screens and so depend on separate targets. Receivables keep
    // their sign, while the payable sum is shown without one.
    balances->addWidget(card(
        buildBalanceCard(QStringLiteral("toReceiveCard"), QStringLiteral("↓"), QStringLiteral("TO RECEIVE"),
            figure(DashboardTarget::Parties, toReceiveText(f.customerBalanceSum)),
            QStringLiteral("From parties"), receiveScheme()),
        DashboardTarget::Parties));
    balances->addWidget(
        card(buildBalanceCard(QStringLiteral("toPayCard"), QStringLiteral("↑"), QStringLiteral("TO PAY"),
                 figure(DashboardTarget::ToPayParties, toPayText(f.supplierBalanceSum)),
                 QStringLiteral("Suppliers + advances"), payScheme()),
            DashboardTarget::ToPayParties));
    layout->addLayout(balances);
    layout->addWidget(card(
        buildWideInfoCard(QStringLiteral("cashBankCard"), QStringLiteral("₹"), QStringLiteral("CASH + BANK"),
            figure(DashboardTarget::CashInHand, cashBankValueText(f.cashBalance, f.bankBalance)),
            line(DashboardTarget::CashInHand, cashBankLineText(f.cashBalance, f.bankBalance)), salesScheme()),
        DashboardTarget::CashInHand));
    layout->addWidget(
        card(buildWideInfoCard(QStringLiteral("pendingPaymentsCard"), QStringLiteral("◷"),
                 QStringLiteral("PENDING PAYMENTS"),
                 figure(DashboardTarget::PendingPayments, pendingValueText(f.pendingCount, f.pendingAmount)),
                 line(DashboardTarget::PendingPayments, pendingLineText(f.pendingCount)), purchasesScheme()),
            DashboardTarget::PendingPayments));

    // Shortcuts: refused ones are not shown at all.
    layout->addWidget(buildSectionLabel(QStringLiteral("SHORTCUTS")));
    auto *shortcuts = new QHBoxLayout;
    shortcuts->setSpacing(12);
    // Checked before building, since card() would merely make a refused shortcut untappable and
    // leave it on show.
    if (dashboardTargetAllowed(DashboardTarget::SalesList))
        shortcuts->addWidget(card(buildShortcutCard(QStringLiteral("saleInvoicesShortcut"),
                                      QStringLiteral("≡"), QStringLiteral("Sale Invoices")),
            DashboardTarget::SalesList));
    if (dashboardTargetAllowed(DashboardTarget::PurchaseList))
        shortcuts->addWidget(card(buildShortcutCard(QStringLiteral("purchaseBillsShortcut"),
                                      QStringLiteral("≡"), QStringLiteral("Purchase Bills")),
            DashboardTarget::PurchaseList));
    layout->addLayout(shortcuts);

    // The chart and the goal show the period's sales, the lists the stock:
    // each only to a role that may see those screens.
    const bool salesShown = dashboardTargetAllowed(DashboardTarget::SalesList);
    const bool stockShown = dashboardTargetAllowed(DashboardTarget::ProductsList);
    // The setting affects the chart alone; the goal card below needs just access to the sales
    // list.
    if (s.showSalesChart && salesShown) {
        layout->addWidget(buildSectionLabel(QStringLiteral("SALES TREND")));
        layout->addWidget(buildSalesGraph());
    }

    if (salesShown) {
        auto *goal = new DashboardGoalCard(f.totalSales, m_goal);
        // The call returns at the coroutine's first wait; the rest runs once the dialog has
        // closed.
        connect(goal, &DashboardGoalCard::editRequested, this, [this] { showEditGoalModal(); });
        layout->addWidget(goal);
    }

    // Four conditions must hold: the setting, access to stock, a business category that uses
    // batches and expiry, and at least one batch to list. Otherwise the heading is left out too,
    // so no empty section appears.
    if (s.showNearExpiry && stockShown
        && categoryTraits(AppGlobals::currentBusinessCategory).batchNumbersAndExpiry
        && !f.nearExpiryBatches.isEmpty())
        layout->addWidget(buildNearExpirySection(f.nearExpiryBatches, s.nearExpiryDays));

    // Unlike near expiry, this doesn't depend on the business category.
    if (s.showLowStockWarnings && stockShown && !f.lowStockItems.isEmpty())
        layout->addWidget(buildLowStockSection(f.lowStockItems));

    layout->addSpacing(80);
    return body;
}

// Shows the goal dialog and applies the result after it closes. The view may be destroyed while
// this waits, so it is watched through a QPointer, and no member may be touched after a wait until
// that pointer has been checked.
QCoro::Task<void> DashboardView::showEditGoalModal()
{
    QPointer<DashboardView> self(this);
    auto *dialog = new DashboardGoalDialog(m_goal);
    // Taken when "Save Goal" accepts: the dialog may be gone when this resumes.
    auto saved = std::make_shared<std::optional<double>>();
    // Cancelling never fills the shared value, which is how the code after the wait tells it from
    // saving. The pointer is shared because both this handler and the coroutine hold it.
    connect(dialog, &QDialog::accepted, dialog, [dialog, saved] { *saved = dialog->savedGoal(); });
    if (Navigator *navigator = Navigator::current()) {
        co_await navigator->showDialog(dialog);
    } else {
        // Used when there is no current navigator. The Qt::Dialog flag must be passed again, as
        // setting a parent without flags would turn the dialog into an embedded child of the
        // window.
        dialog->setParent(window(), Qt::Dialog);
        // The dialog deletes itself on closing, so its value has to be read from saved, not from
        // the dialog.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        co_await qCoro(dialog, &QDialog::finished);
    }
    // The order matters: a destroyed view ends it first, then a dialog closed without saving
    // leaves the old goal in place.
    if (!self || !*saved)
        co_return;
    m_goal = **saved;
    // The goal card takes its goal at construction, so it needs a new body to show the change. If
    // figures are loading just then, the skeleton stays and the next body uses the new goal.
    rebuild();
}

} // namespace sorvik
