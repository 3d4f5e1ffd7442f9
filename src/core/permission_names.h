#pragma once

#include <QString>

// The areas and actions of a staff member's permission map, as the map
// stores them and StaffPermissions::hasAccess takes them.
namespace sorvik::permission {

namespace area {
inline const QString sales = QStringLiteral("sales");
inline const QString purchases = QStringLiteral("purchases");
inline const QString inventory = QStringLiteral("inventory");
inline const QString parties = QStringLiteral("parties");
inline const QString expenses = QStringLiteral("expenses");
inline const QString dashboard = QStringLiteral("dashboard");
inline const QString cashInHand = QStringLiteral("cash_in_hand");
inline const QString paymentLogs = QStringLiteral("payment_logs");
inline const QString staffManagement = QStringLiteral("staff_management");
inline const QString reports = QStringLiteral("reports");
inline const QString settings = QStringLiteral("settings");
} // namespace area

namespace action {
inline const QString view = QStringLiteral("view");
inline const QString create = QStringLiteral("create");
inline const QString edit = QStringLiteral("edit");
inline const QString remove = QStringLiteral("delete");
} // namespace action

} // namespace sorvik::permission
