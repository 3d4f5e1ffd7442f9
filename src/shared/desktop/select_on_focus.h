#pragma once

class QLineEdit;

namespace sorvik::ui {

// Entering the field (a click, Tab, a shortcut or the program's own focus)
// selects its text, so typing replaces a figure instead of appending to it.
// Coming back to the window leaves the cursor where it was.
void selectAllOnFocus(QLineEdit *field);

} // namespace sorvik::ui
