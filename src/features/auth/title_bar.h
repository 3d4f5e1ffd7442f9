#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace sorvik {

// A white bar with the title left-aligned in the accent colour; with
// `backButton` set, a back arrow before it (returned through the pointer).
QWidget *makeTitleBar(const QString &title, QToolButton **backButton = nullptr);

} // namespace sorvik
