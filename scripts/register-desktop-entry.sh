#!/usr/bin/env bash
# Registers the program for the user as the handler of "mavrelbilling://" links
# (password-reset links open it). Harmless to run again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$root/build/src/sorvik-erp"
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
quoted="$exe"
[[ "$exe" == *" "* ]] && quoted="\"$exe\""
grep -v '^#' "$root/scripts/sorvik-erp.desktop.in" | sed "s|@EXEC@|${quoted//|/\\|}|" > "$apps/sorvik-erp.desktop"
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default sorvik-erp.desktop x-scheme-handler/mavrelbilling || true
fi
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$apps" || true
fi
