#!/usr/bin/env bash
# Installs what is missing, builds the program and the benchmarks as users
# build them, runs the checks and the window tests on that program, then
# builds every test program under the sanitizers and runs the suite there:
# each test runs once, where it finds the most.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Every run ends with its wall time and the size of each build folder, so a
# slower or bigger build shows in every CI log.
started=$SECONDS
report_cost() {
  local status=$? spent=$((SECONDS - started))
  echo "test.sh: wall time $((spent / 60)) min $((spent % 60)) s on $(nproc) cores"
  for folder in build build-asan; do
    [[ -d "$root/$folder" ]] && echo "test.sh: $folder holds $(du -sh "$root/$folder" | cut -f1)"
  done
  return $status
}
trap report_cost EXIT
bash "$root/scripts/build.sh" sorvik_programs
# The Windows-only host files, cross-compiled (not run here).
"$root/scripts/check-windows-sources.sh"
# Colours and styles only in the theme.
"$root/scripts/check-theme.sh"
# No #include runs up a layer or across features.
"$root/scripts/check-include-directions.sh"
# No feature writes a backend table itself: core owns every write.
"$root/scripts/check-feature-writes.sh"
# Features name tables and columns through the schema's constants.
"$root/scripts/check-column-literals.sh"
# No co_return moves out of what outlives the coroutine.
"$root/scripts/check-coroutine-returns.sh"
# Every C++ file keeps the layout .clang-format gives.
"$root/scripts/check-format.sh"
# Tests wait for their work, never for time.
"$root/scripts/check-test-waits.sh"
# The real program on a virtual display (label x11-display), in the build
# users run: under the sanitizers the system keymap reader trips the strict
# string check inside Qt's X11 start-up, not in our code.
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)" -L '^x11-display$' "$@")
# The fuzz targets, a short fixed time each from their seeds, where clang is
# there (its build is the two small targets alone).
if command -v clang++ >/dev/null; then
  SORVIK_FUZZ_SECONDS="${SORVIK_FUZZ_SECONDS:-30}" bash "$root/scripts/fuzz.sh"
else
  echo "test.sh: clang++ is not installed; the fuzz targets ran only as replays of their seeds"
fi
bash "$root/scripts/test-sanitized.sh" "$@"
