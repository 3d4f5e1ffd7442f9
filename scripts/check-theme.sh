#!/usr/bin/env bash
# Colours and styles live in the theme (src/shared/desktop/app_theme*): this
# fails, naming file:line, on a hex colour literal or a setStyleSheet call in
# any other file under src/.
#   scripts/check-theme.sh [tree]   (default: this checkout)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

allowed=(
  # Stored data, not a look: the default brand colour printed on documents.
  src/backend/schema/settings_tables.cpp
  src/core/records/print_settings.h
)

is_allowed() {
  local file="$1"
  [[ "$file" == src/shared/desktop/app_theme* ]] && return 0
  local entry
  for entry in "${allowed[@]}"; do
    [[ "$file" == "$entry" ]] && return 0
  done
  return 1
}

# "#RGB", "#RRGGBB", "#AARRGGBB", QColor(0x.., ...) and QColor c(0x.., ...); a preprocessor word
# such as #define never matches because a non-hex letter follows.
pattern='#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})\b|QColor(\s+[A-Za-z_][A-Za-z0-9_]*)?\s*[({]\s*0x|setStyleSheet\s*\('
found=0
while IFS= read -r hit; do
  file="${hit%%:*}"
  if ! is_allowed "$file"; then
    echo "check-theme: $hit" >&2
    found=1
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" src || true)

if [[ $found -ne 0 ]]; then
  echo "check-theme: use theme colours and roles from src/shared/desktop/app_theme.h" >&2
  exit 1
fi
echo "check-theme: no inline colours or style sheets outside the theme"
