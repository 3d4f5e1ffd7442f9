#include "app/host_arguments.h"
#include "app/windows/windows_host.h"

// windows.h goes first: the headers after it build on its macros.
#include <windows.h>

#include <shellapi.h>

namespace sorvik::host::windows {

std::vector<std::string> readEntryArguments()
{
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return {};
    std::vector<std::u16string> argv;
    argv.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        argv.emplace_back(reinterpret_cast<const char16_t *>(split[i]));
    LocalFree(split);
    return entryArguments(argv);
}

} // namespace sorvik::host::windows
