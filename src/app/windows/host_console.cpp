#include "app/windows/windows_host.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace sorvik::host::windows {

namespace {

// A console of our own, with standard output and error routed to it.
void createDebugConsole()
{
    if (!AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

} // namespace

void attachOrCreateConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        createDebugConsole();
}

} // namespace sorvik::host::windows
