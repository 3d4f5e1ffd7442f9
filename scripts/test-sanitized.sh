#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UBSan and leak checks into
# build-asan/ and runs the whole suite there but the window tests
# (scripts/test.sh runs those in the normal build). Any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"
# -O1 keeps the instrumented suite quick enough for CI; line tables are all a
# report needs to name a line. clang, where installed (scripts/packages.txt
# has it for the fuzz targets), builds the instrumented program in less than
# half the time GCC takes, and runs the suite no slower.
compiler=()
if command -v clang++ >/dev/null; then
  compiler=(-DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S "$root" -B "$build" -G Ninja -DSORVIK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "${compiler[@]}" \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=25 \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DSORVIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
# Every file the latest change touches compiles on its own, without its unity
# neighbours or the precompiled headers (with this build's flags: it holds
# every test program's).
"$root/scripts/check-compile-alone.sh" --build "$build"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=23:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-system-libraries.supp:print_suppressions=0"
cd "$build"
# Left out of this run: the real program on Xvfb (the tests labelled
# x11-display), where the system keymap reader (libxkbcommon-x11) trips the
# strict string check inside Qt's X11 start-up, not in our code; they run in
# the normal build. Two tests more than cores: with one more, the suite still
# left a quarter of two cores idle, its tests waiting for a program they
# started, the PostgreSQL server or the disk.
ctest --output-on-failure --parallel "$(($(nproc) + 2))" -LE '^x11-display$' "$@"
