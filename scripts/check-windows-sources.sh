#!/usr/bin/env bash
# Cross-compiles the Windows-only host files (src/app/windows/) and the plain
# helpers they use with MinGW-w64, compiles the version resource, and links
# them into a probe program, so that a broken Windows file fails here too.
# The result is not run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cxx=""
for candidate in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++; do
  if command -v "$candidate" >/dev/null 2>&1; then cxx="$candidate"; break; fi
done
if [[ -z "$cxx" ]]; then
  echo "check-windows-sources: no MinGW-w64 C++ compiler (package g++-mingw-w64-x86-64-posix)" >&2
  exit 1
fi
windres=x86_64-w64-mingw32-windres

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

version="$(sed -n 's/^set(SORVIK_VERSION_FULL "\(.*\)")$/\1/p' "$root/CMakeLists.txt")"
if [[ ! "$version" =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)\+([0-9]+)$ ]]; then
  echo "check-windows-sources: SORVIK_VERSION_FULL '$version' is not like 1.0.19+20" >&2
  exit 1
fi
commas="${BASH_REMATCH[1]},${BASH_REMATCH[2]},${BASH_REMATCH[3]},${BASH_REMATCH[4]}"

flags=(-std=c++20 -Wall -Wextra -Werror -O1 -I "$root/src" -DUNICODE -D_UNICODE)
sources=("$root"/src/app/windows/*.cpp "$root/src/app/host_arguments.cpp" "$root/src/app/host_window_geometry.cpp")
objects=()
for source in "${sources[@]}"; do
  object="$out/$(basename "${source%.cpp}").o"
  echo "check-windows-sources: $cxx ${source#"$root"/}"
  "$cxx" "${flags[@]}" -c "$source" -o "$object"
  objects+=("$object")
done

# The version resource as CMake writes it.
sed -e "s|@SORVIK_VERSION_COMMAS@|$commas|" -e "s|@SORVIK_VERSION_FULL@|$version|" \
    -e "s|@SORVIK_WINDOWS_DIR@|$root/src/app/windows|" \
    "$root/src/app/windows/sorvik_erp.rc.in" > "$out/sorvik_erp.rc"
echo "check-windows-sources: $windres sorvik_erp.rc"
"$windres" "$out/sorvik_erp.rc" -O coff -o "$out/sorvik_erp_rc.o"

# Everything must link into a GUI program with the libraries CMake names.
cat > "$out/probe.cpp" <<'PROBE'
#include "app/windows/windows_host.h"
int main()
{
    using namespace sorvik::host::windows;
    attachOrCreateConsole();
    ComApartment apartment;
    const auto arguments = readEntryArguments();
    applyThemePreference(nullptr);
    const bool known = isColorizationChange(0);
    const bool registered = registerUrlScheme(L"probe", L"Probe");
    return static_cast<int>(arguments.size()) + known + registered;
}
PROBE
"$cxx" "${flags[@]}" -c "$out/probe.cpp" -o "$out/probe.o"
"$cxx" -mwindows -static "$out/probe.o" "${objects[@]}" "$out/sorvik_erp_rc.o" \
  -ldwmapi -lshell32 -lole32 -ladvapi32 -o "$out/probe.exe"
echo "check-windows-sources: the Windows host files compile and link"
