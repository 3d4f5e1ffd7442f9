#pragma once

#include <QString>

class QWidget;

namespace sorvik {

// A page holding a short busy bar in its middle, shown while a screen reads.
// The bar stays narrow: its animation repaints its whole width every frame,
// and a bar across the window kept the window's thread from rows that had
// already arrived.
QWidget *busyPage(const QString &barName = {});

} // namespace sorvik
