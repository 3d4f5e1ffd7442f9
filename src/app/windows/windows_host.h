#pragma once

// The Windows-only parts of the host, behind plain types so that the Qt glue
// needs no Windows header. Compiled only for Windows.

#include <string>
#include <vector>

namespace sorvik::host::windows {

// Diagnostic output: the parent's console when there is one, else a new
// console only while a debugger is attached, else none.
void attachOrCreateConsole();

// The calling thread in a single-threaded COM apartment while it lives. The
// result of joining is not examined: start-up carries on either way.
class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;
};

// The process's command line split by the system, without the program path,
// each argument as UTF-8 ("" for one that is not valid UTF-16). Empty when the
// command line cannot be split.
std::vector<std::string> readEntryArguments();

// Dark or light title bar from the user's "AppsUseLightTheme" value; nothing
// when it cannot be read. `window` is the native window handle.
void applyThemePreference(void *window);

// True for the message that tells a window the desktop's colours changed.
bool isColorizationChange(unsigned message);

// Makes this program the current user's handler of `scheme` links (no
// administrator rights needed). False when the registry refused.
bool registerUrlScheme(const std::wstring &scheme, const std::wstring &description);

} // namespace sorvik::host::windows
