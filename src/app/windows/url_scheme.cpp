/*
 * Registers a link scheme under the current user's Software\Classes key, so that Windows starts
 * this program with the clicked link. The values are written one after another, each opening and
 * closing its own key.
 */
#include "app/host_arguments.h"
#include "app/windows/windows_host.h"

#include <windows.h>

namespace sorvik::host::windows {

namespace {

bool setString(HKEY key, const wchar_t *name, const std::wstring &value)
{
    // The size is in bytes and counts the closing null: an empty value still writes 2 bytes.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()), bytes)
        == ERROR_SUCCESS;
}

bool writeKey(const std::wstring &path, const wchar_t *name, const std::wstring &value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const bool written = setString(key, name, value);
    RegCloseKey(key);
    return written;
}

std::wstring programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A path that does not fit is cut and the full buffer size returned, so only a smaller
        // length is a whole path. Otherwise the buffer doubles, from 260 to 520 and on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring wide(const std::u16string &text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

bool registerUrlScheme(const std::wstring &scheme, const std::wstring &description)
{
    const std::wstring program = programPath();
    // With an empty scheme the root would be the Classes key itself.
    if (program.empty() || scheme.empty())
        return false;
    // The link comes as one quoted argument; the program treats it as data.
    const std::u16string quotedProgram = quoteArgument(std::u16string(program.begin(), program.end()));
    const std::wstring command = wide(quotedProgram) + L" \"%1\"";
    const std::wstring root = L"Software\\Classes\\" + scheme;
    // A null name sets the key's default value. The first failure skips the remaining writes and
    // leaves the earlier ones in place.
    return writeKey(root, nullptr, L"URL:" + description) && writeKey(root, L"URL Protocol", L"")
        && writeKey(root + L"\\DefaultIcon", nullptr, wide(quotedProgram) + L",0")
        && writeKey(root + L"\\shell\\open\\command", nullptr, command);
}

} // namespace sorvik::host::windows
