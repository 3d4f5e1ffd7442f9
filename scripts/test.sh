#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (no display needed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
# The Windows-only host files, cross-compiled (not run here).
bash "$root/scripts/check-windows-sources.sh"
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
