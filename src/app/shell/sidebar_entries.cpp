#include "app/shell/sidebar_entries.h"

#include "core/app_globals.h"
#include "core/staff_permissions.h"

namespace sorvik {

namespace {

struct SlotDef
{
    const char *label;
    SidebarTarget target;
    const char *area; // asked with "view"; null: always shown
};

// Slot order is the drawing order and drives the entrance animation.
const SlotDef kSlots[SidebarEntries::kSlotCount] = {
    {"MAIN", SidebarTarget::None, nullptr},
    {"Dashboard", SidebarTarget::Dashboard, nullptr},
    {"Sale Invoices", SidebarTarget::SalesList, "sales"},
    {"Purchase Bills", SidebarTarget::PurchaseList, "purchases"},
    {"Stock Inventory", SidebarTarget::ProductsList, "inventory"},
    {"Parties & Clients", SidebarTarget::Parties, "parties"},
    {"Payment Logs", SidebarTarget::PaymentLogs, "payment_logs"},
    {"Business Expenses", SidebarTarget::Expenses, "expenses"},
    {"Cash In Hand", SidebarTarget::CashInHand, "cash_in_hand"},
    {"RETURNS", SidebarTarget::None, nullptr},
    {"Sales Returns (CN)", SidebarTarget::SalesReturns, "sales"},
    {"Purchase Returns (DN)", SidebarTarget::PurchaseReturns, "purchases"},
    {"TOOLS", SidebarTarget::None, nullptr},
    {"Reports Center", SidebarTarget::Reports, "reports"},
    {"Staff Accounts", SidebarTarget::StaffAccounts, "staff_management"},
    {"App Settings", SidebarTarget::AppSettings, "settings"},
};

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
        const SlotDef &def = kSlots[i];
        SidebarSlot slot;
        slot.slot = i;
        slot.heading = def.target == SidebarTarget::None;
        slot.label = QString::fromUtf8(def.label);
        slot.target = def.target;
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
    for (const SlotDef &def : kSlots) {
        if (def.target == target)
            return slotShown(def);
    }
    return false;
}

} // namespace sorvik
