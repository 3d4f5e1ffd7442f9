#pragma once

#include <QString>

// The application style sheet in parts, one per area of the program.
// Colours are written as @name (see app_theme.h); a widget takes a rule's
// look through theme::setRole(widget, "name"), matched as [role="name"].
namespace sorvik::theme {

QString baseThemeRules();
QString authThemeRules();
QString dashboardThemeRules();
QString inventoryThemeRules();
QString inventoryEditThemeRules();
QString partiesThemeRules();
QString paymentsThemeRules();
QString purchasesThemeRules();
QString reportsThemeRules();
QString salesThemeRules();
QString settingsThemeRules();
QString sharedThemeRules();
QString staffThemeRules();
QString listsThemeRules();
QString financeThemeRules();

// Every part above, in the order the sheet applies them.
QString allThemeRules();

} // namespace sorvik::theme
