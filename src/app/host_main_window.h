#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace sorvik {

// Puts the main window at (10, 10) with 1280 × 720 for the whole window,
// frame included, all in logical pixels (Qt scales them by the screen's DPI
// and follows later DPI changes).
void placeMainWindow(QWidget &window);

// Creates the main window with `create`, titles, places and shows it, and
// runs the event loop until the window is closed. The exit code: what the
// loop ended with (0 after a normal close), or 1 when the window could not
// be created (`create` gave nothing or threw).
int runMainWindow(const std::function<std::unique_ptr<QWidget>()> &create);

} // namespace sorvik
