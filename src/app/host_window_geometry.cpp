/*
 * Pure arithmetic for window placement and the choice of title bar theme, with no access to a
 * screen or the registry.
 */
#include "app/host_window_geometry.h"

#include <algorithm>
#include <utility>

namespace sorvik::host {

WindowRect scaledWindowRect(WindowRect logical, unsigned dpi)
{
    const double scale = static_cast<double>(dpi) / kBaseDpi;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return { scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height) };
}

WindowRect placedInside(WindowRect wanted, WindowRect available)
{
    // Fitting into an empty area would leave a window without size.
    if (available.width <= 0 || available.height <= 0)
        return wanted;
    const auto fit = [](int origin, int size, int areaOrigin, int areaSize) {
        const int kept = std::min(size, areaSize);
        // kept is at most areaSize, so the bounds std::clamp needs stay in order. An origin of 10
        // and size of 1280 in an area 0 to 1280 wide start at 0.
        const int start = std::clamp(origin, areaOrigin, areaOrigin + areaSize - kept);
        return std::pair { start, kept };
    };
    const auto [x, width] = fit(wanted.x, wanted.width, available.x, available.width);
    const auto [y, height] = fit(wanted.y, wanted.height, available.y, available.height);
    return { x, y, width, height };
}

std::optional<bool> darkChromeFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

} // namespace sorvik::host
