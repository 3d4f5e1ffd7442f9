/*
 * Keeps the sidebar's headings and entries in one static table and answers from it what to draw,
 * what is visible and which route a target opens. The table itself is fixed; visibility is worked
 * out anew from the session at each call, so a returned list is a snapshot that goes stale when
 * the role or permissions change.
 */
#include "app/shell/sidebar_entries.h"

#include "core/permission_names.h"
#include "shared/desktop/screen_routes.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"

namespace sorvik {

namespace {

struct SlotDef
{
    const char *label;
    SidebarTarget target;
    QString area; // asked with "view"; empty: always shown
    QString route;
};

// Slot order is the drawing order and drives the entrance animation.
const QList<SlotDef> &slotDefs()
{
    namespace area = permission::area;
    // Built once, on first use. A new row also needs kSlotCount raised: table() walks by that
    // count, and Q_ASSERT checks the match in debug builds only.
    static const QList<SlotDef> defs = {
        { "MAIN", SidebarTarget::None, {}, {} },
        { "Dashboard", SidebarTarget::Dashboard, {}, routes::kHome },
        { "Sale Invoices", SidebarTarget::SalesList, area::sales, routes::kSalesList },
        { "Purchase Bills", SidebarTarget::PurchaseList, area::purchases, routes::kPurchaseList },
        { "Stock Inventory", SidebarTarget::ProductsList, area::inventory, routes::kProductsList },
        { "Parties & Clients", SidebarTarget::Parties, area::parties, routes::kParties },
        { "Payment Logs", SidebarTarget::PaymentLogs, area::paymentLogs, routes::kPaymentsList },
        { "Business Expenses", SidebarTarget::Expenses, area::expenses, routes::kExpensesList },
        { "Cash In Hand", SidebarTarget::CashInHand, area::cashInHand, routes::kCashInHand },
        { "RETURNS", SidebarTarget::None, {}, {} },
        { "Sales Returns (CN)", SidebarTarget::SalesReturns, area::sales, routes::kSalesReturns },
        { "Purchase Returns (DN)", SidebarTarget::PurchaseReturns, area::purchases,
            routes::kPurchaseReturns },
        { "TOOLS", SidebarTarget::None, {}, {} },
        { "Reports Center", SidebarTarget::Reports, area::reports, routes::kReports },
        { "Staff Accounts", SidebarTarget::StaffAccounts, area::staffManagement, routes::kStaffAccounts },
        { "App Settings", SidebarTarget::AppSettings, area::settings, routes::kAppSettings },
    };
    Q_ASSERT(defs.size() == SidebarEntries::kSlotCount);
    return defs;
}

// Owner and Admin see the staff entry whatever the permission map says; any other role falls
// through to the normal area test.
bool slotShown(const SlotDef &def)
{
    if (def.target == SidebarTarget::StaffAccounts) {
        // The role chosen at company selection; PIN sign-in does not change it.
        const QString role = AppGlobals::currentUserRole.value_or(QString());
        if (role == QLatin1String("Owner") || role == QLatin1String("Admin"))
            return true;
    }
    // Headings have no area either, so RETURNS stays shown even when both entries under it are
    // hidden.
    if (def.area.isEmpty())
        return true;
    return StaffPermissions::hasAccess(def.area, permission::action::view);
}

} // namespace

// Hidden slots are included with shown set to false, so each slot keeps its number and with it its
// place in the entrance animation.
QList<SidebarSlot> SidebarEntries::table()
{
    QList<SidebarSlot> result;
    for (int i = 0; i < kSlotCount; ++i) {
        const SlotDef &def = slotDefs().at(i);
        SidebarSlot slot;
        slot.slot = i;
        slot.heading = def.target == SidebarTarget::None;
        slot.label = QString::fromUtf8(def.label);
        slot.target = def.target;
        slot.route = def.route;
        slot.shown = slotShown(def);
        result.append(slot);
    }
    return result;
}

QStringList SidebarEntries::shownEntryLabels()
{
    QStringList labels;
    for (const SidebarSlot &slot : table()) {
        if (!slot.heading && slot.shown)
            labels.append(slot.label);
    }
    return labels;
}

// The first match decides. None finds the MAIN heading and gives true; a target without a row
// gives false.
bool SidebarEntries::isShown(SidebarTarget target)
{
    for (const SlotDef &def : slotDefs()) {
        if (def.target == target)
            return slotShown(def);
    }
    return false;
}

// None matches the first heading and gives its empty route, the same result as a target that is
// not in the table.
QString SidebarEntries::routeOf(SidebarTarget target)
{
    for (const SlotDef &def : slotDefs()) {
        if (def.target == target)
            return def.route;
    }
    return {};
}

} // namespace sorvik
