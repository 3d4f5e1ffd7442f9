#include "app/host_window_geometry.h"

namespace sorvik::host {

WindowRect scaledWindowRect(WindowRect logical, unsigned dpi)
{
    const double scale = static_cast<double>(dpi) / kBaseDpi;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

std::optional<bool> darkChromeFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

} // namespace sorvik::host
