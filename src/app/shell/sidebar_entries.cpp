#include "app/shell/sidebar_entries.h"

#include "shared/desktop/screen_routes.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"

namespace sorvik {

namespace {

struct SlotDef
{
    const char *label;
    SidebarTarget target;
    const char *area; // asked with "view"; null: always shown
    QString route;
};

// Slot order is the drawing order and drives the entrance animation.
const QList<SlotDef> &slotDefs()
{
    static const QList<SlotDef> defs = {
        { "MAIN", SidebarTarget::None, nullptr, {} },
        { "Dashboard", SidebarTarget::Dashboard, nullptr, routes::kHome },
        { "Sale Invoices", SidebarTarget::SalesList, "sales", routes::kSalesList },
        { "Purchase Bills", SidebarTarget::PurchaseList, "purchases", routes::kPurchaseList },
        { "Stock Inventory", SidebarTarget::ProductsList, "inventory", routes::kProductsList },
        { "Parties & Clients", SidebarTarget::Parties, "parties", routes::kParties },
        { "Payment Logs", SidebarTarget::PaymentLogs, "payment_logs", routes::kPaymentsList },
        { "Business Expenses", SidebarTarget::Expenses, "expenses", routes::kExpensesList },
        { "Cash In Hand", SidebarTarget::CashInHand, "cash_in_hand", routes::kCashInHand },
        { "RETURNS", SidebarTarget::None, nullptr, {} },
        { "Sales Returns (CN)", SidebarTarget::SalesReturns, "sales", routes::kSalesReturns },
        { "Purchase Returns (DN)", SidebarTarget::PurchaseReturns, "purchases", routes::kPurchaseReturns },
        { "TOOLS", SidebarTarget::None, nullptr, {} },
        { "Reports Center", SidebarTarget::Reports, "reports", routes::kReports },
        { "Staff Accounts", SidebarTarget::StaffAccounts, "staff_management", routes::kStaffAccounts },
        { "App Settings", SidebarTarget::AppSettings, "settings", routes::kAppSettings },
    };
    Q_ASSERT(defs.size() == SidebarEntries::kSlotCount);
    return defs;
}

bool slotShown(const SlotDef &def)
{
    if (def.target == SidebarTarget::StaffAccounts) {
        // The role chosen at company selection; PIN sign-in does not change it.
        const QString role = AppGlobals::currentUserRole.value_or(QString());
        if (role == QLatin1String("Owner") || role == QLatin1String("Admin"))
            return true;
    }
    if (!def.area)
        return true;
    return StaffPermissions::hasAccess(QString::fromLatin1(def.area), QStringLiteral("view"));
}

} // namespace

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

bool SidebarEntries::isShown(SidebarTarget target)
{
    for (const SlotDef &def : slotDefs()) {
        if (def.target == target)
            return slotShown(def);
    }
    return false;
}

QString SidebarEntries::routeOf(SidebarTarget target)
{
    for (const SlotDef &def : slotDefs()) {
        if (def.target == target)
            return def.route;
    }
    return {};
}

} // namespace sorvik
