#pragma once

// Plain C++: shared by the Qt program and the Windows-only host files.

#include <cstdint>
#include <optional>

namespace sorvik::host {

// A window rectangle: origin and size.
struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowRect &, const WindowRect &) = default;
};

inline constexpr int kBaseDpi = 96;
inline constexpr const char *kMainWindowTitle = "Sorvik ERP";
// The main window's place and size (frame included) in logical pixels.
inline constexpr WindowRect kMainWindowLogicalRect { 10, 10, 1280, 720 };

// `wanted` where the screen's free area (`available`, without task bars)
// holds it; otherwise no larger than that area and moved just inside it, so
// no part of the window starts off the screen.
WindowRect placedInside(WindowRect wanted, WindowRect available);

// `logical` in physical pixels for a monitor of `dpi`: each value times
// dpi / 96, truncated toward zero (12.5 becomes 12).
WindowRect scaledWindowRect(WindowRect logical, unsigned dpi);

// The window chrome for the user's "AppsUseLightTheme" value: dark for 0,
// light for any other value; none (leave the system's default) when the
// value could not be read.
std::optional<bool> darkChromeFor(std::optional<std::uint32_t> appsUseLightTheme);

} // namespace sorvik::host
