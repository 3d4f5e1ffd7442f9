#include "app/host_window_geometry.h"
#include "app/windows/windows_host.h"

// windows.h goes first: the headers after it build on its macros.
#include <windows.h>

#include <dwmapi.h>

#include <cstdint>
#include <optional>

namespace sorvik::host::windows {

namespace {

// The attribute's number; older SDK headers do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;

std::optional<std::uint32_t> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", L"AppsUseLightTheme",
        RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

} // namespace

void applyThemePreference(void *window)
{
    const std::optional<bool> dark = darkChromeFor(appsUseLightTheme());
    if (!dark || !window)
        return;
    const BOOL enable = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(static_cast<HWND>(window), kUseImmersiveDarkMode, &enable, sizeof(enable));
}

bool isColorizationChange(unsigned message)
{
    return message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

} // namespace sorvik::host::windows
