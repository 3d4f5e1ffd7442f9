#pragma once

#include <QString>

namespace sorvik::ui {

// A text for a button, tab or menu entry, shown as written: Qt takes a
// single "&" there as a shortcut marker and underlines the letter after it
// ("Profit & Loss" would read "Profit _Loss"), so each one is doubled.
QString shownAsWritten(const QString &text);

} // namespace sorvik::ui
