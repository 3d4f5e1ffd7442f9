#pragma once

#include <QIcon>

class QLabel;

namespace sorvik::sales {

enum class SalesIcon { PersonSearch, Calendar, Cart, Lock, Trash, Pdf };

// Small line icons drawn from inline SVG (the bundled font has no emoji).
QIcon salesIcon(SalesIcon which, const char *colour = "#616161");

// A label showing the icon at `size` logical pixels.
QLabel *iconLabel(SalesIcon which, int size, const char *colour = "#616161", QWidget *parent = nullptr);

} // namespace sorvik::sales
