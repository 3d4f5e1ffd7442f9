#pragma once

#include <QString>

// The areas of a staff member's permission map, as its stored JSON names
// them and StaffPermissions::hasAccess asks for them. Some read like table
// names; they are keys of the map, not tables.
namespace sorvik::permission_areas {

inline const QString kSales = QStringLiteral("sales");
inline const QString kPurchases = QStringLiteral("purchases");
inline const QString kInventory = QStringLiteral("inventory");
inline const QString kParties = QStringLiteral("parties");
inline const QString kExpenses = QStringLiteral("expenses");
inline const QString kDashboard = QStringLiteral("dashboard");
inline const QString kCashInHand = QStringLiteral("cash_in_hand");
inline const QString kPaymentLogs = QStringLiteral("payment_logs");
inline const QString kStaffManagement = QStringLiteral("staff_management");
inline const QString kReports = QStringLiteral("reports");
inline const QString kSettings = QStringLiteral("settings");

} // namespace sorvik::permission_areas
