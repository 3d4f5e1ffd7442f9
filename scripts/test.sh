#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (no display needed);
# then builds and runs the whole suite again under the sanitizers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
# The Windows-only host files, cross-compiled (not run here).
bash "$root/scripts/check-windows-sources.sh"
# Colours and styles only in the theme.
bash "$root/scripts/check-theme.sh"
# No #include runs up a layer or across features.
bash "$root/scripts/check-include-directions.sh"
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)" "$@")
bash "$root/scripts/test-sanitized.sh" "$@"
