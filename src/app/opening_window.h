#pragma once

#include "app/splash_view.h"

#include <memory>

namespace sorvik {

// The splash, painted before the data folder is opened: opening checks the
// whole database, which takes longer the more history it holds, and the
// user sees a window at once whatever its size; an upgrade of the data
// shows its steps on it. Dropped when the main
// window (or the error window) comes.
std::unique_ptr<SplashView> showOpeningWindow();

} // namespace sorvik
