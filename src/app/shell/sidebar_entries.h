#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sorvik {

// What a sidebar entry opens.
enum class SidebarTarget {
    None, // a heading
    Dashboard,
    SalesList,
    PurchaseList,
    ProductsList,
    Parties,
    PaymentLogs,
    Expenses,
    CashInHand,
    SalesReturns,
    PurchaseReturns,
    Reports,
    StaffAccounts,
    AppSettings,
};

// One of the sixteen slots of the sidebar: a heading or an entry.
struct SidebarSlot
{
    int slot = 0;
    bool heading = false;
    QString label;
    SidebarTarget target = SidebarTarget::None;
    // The screen it opens (shared/desktop/screen_routes.h); the dashboard's
    // is the main window itself, empty for a heading.
    QString route;
    bool shown = true;
};

// The sidebar's entry table. Visibility is asked of the permission test at
// each call and reads the session values only (no backend request).
class SidebarEntries
{
public:
    SidebarEntries() = delete;

    static constexpr int kSlotCount = 16;

    static QList<SidebarSlot> table();
    // Labels of the shown entries (headings left out), in slot order.
    static QStringList shownEntryLabels();
    static bool isShown(SidebarTarget target);
    // The route of the entry; empty for a heading.
    static QString routeOf(SidebarTarget target);
};

} // namespace sorvik
