#pragma once

#include "shared/desktop/screen_routes.h"

#include <QString>

class QWidget;

// The root application's named routes and the screens that several others
// open. Each call builds a new screen for the navigator to own.
namespace sorvik::routes {

inline const QString kStartupGate = QStringLiteral("/");
inline const QString kLogin = QStringLiteral("/login"); // the sign-up screen
inline const QString kResetPassword = QStringLiteral("/reset-password");

// Null for a name outside the table.
QWidget *build(const QString &name);

// Company selection; `manualSelection` false lets it open the remembered
// company by itself.
QWidget *companySelection(bool manualSelection);

// Gives the navigator the builders of the screens features open by name
// (shared/desktop/screen_routes.h): the main window, the PIN step, the
// product form.
void registerScreenRoutes(ScreenRoutes &table);

} // namespace sorvik::routes
