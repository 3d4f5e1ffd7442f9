#pragma once

#include "shared/desktop/screen_routes.h"

#include <QString>

class QWidget;

// The root application's named routes and the screens that several others
// open. Each call builds a new screen for the navigator to own.
namespace sorvik::routes {

inline const QString kStartupGate = QStringLiteral("/");

// A screen of the route table below; null for a name outside it.
QWidget *build(const QString &name, const QVariant &argument = {});

// Gives the navigator the builders of every screen opened by name
// (shared/desktop/screen_routes.h): the app's own (the start-up gate, the
// main window), then each feature's.
void registerScreenRoutes(ScreenRoutes &table);

} // namespace sorvik::routes
