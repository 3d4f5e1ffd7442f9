#pragma once

#include "shared/desktop/app_theme.h"

#include <QColor>
#include <QIcon>

class QLabel;

namespace sorvik::sales {

enum class SalesIcon { PersonSearch, Calendar, Cart, Lock, Trash, Pdf };

// Small line icons drawn from inline SVG (the bundled font has no emoji).
QIcon salesIcon(SalesIcon which, const QColor &colour = theme::grey700);

// A label showing the icon at `size` logical pixels.
QLabel *iconLabel(
    SalesIcon which, int size, const QColor &colour = theme::grey700, QWidget *parent = nullptr);

} // namespace sorvik::sales
