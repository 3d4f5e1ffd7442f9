#pragma once

class QApplication;

namespace sorvik {

// The light theme around a deep-purple accent: page background #F9F9F9,
// white cards and title bars, always-visible 12-pixel scrollbars.
void applyAppTheme(QApplication &app);

} // namespace sorvik
