#pragma once

#include <QString>

namespace sorvik {

// Loads the bundled DejaVu Sans (regular and bold) into the font database and
// returns its family name. Without it a machine with no system fonts draws
// every glyph as a box, and the rupee sign would never print.
QString loadBundledFonts();

// Loads the bundled fonts and makes them the application's font.
void installApplicationFont();

} // namespace sorvik
