#pragma once

class QWidget;

namespace sorvik {

// The layout breakpoint: at 1100 logical pixels and wider the main window
// shows its sidebar beside the content; narrower windows use a drawer.
class Responsive
{
public:
    static constexpr int kDesktopMinWidth = 1100;

    // Measures the application window holding `w` (through any dialog
    // opened over it); false for no widget.
    static bool isDesktop(const QWidget *w);
    static bool isDesktopWidth(int logicalWidth) { return logicalWidth >= kDesktopMinWidth; }
};

} // namespace sorvik

using sorvik::Responsive;
