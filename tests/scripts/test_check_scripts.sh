#!/usr/bin/env bash
# Every check script runs as a program, as CI and a developer call it: its
# first line is the bash shebang, git keeps it executable, and run directly
# on this tree it passes (the compile-alone check on one file, to stay
# quick). Every shell script of the tree keeps its layout under the C++
# formatter: the folders that hold scripts carry a .clang-format that turns
# formatting off, so a script put elsewhere fails here.
# Usage: test_check_scripts.sh BUILD   (a configured build of this tree)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What each check is given beyond the tree it finds by itself.
declare -A arguments=(
  [check-compile-alone.sh]="--build $build src/core/money.cpp"
)

checks=("$root"/scripts/check-*.sh)
[[ ${#checks[@]} -gt 1 ]] || fail "no check scripts found under $root/scripts"
for script in "${checks[@]}"; do
  name="$(basename "$script")"
  first="$(head -n 1 "$script")"
  [[ "$first" == '#!/usr/bin/env bash' ]] || fail "$name: first line is '$first', not '#!/usr/bin/env bash'"
  mode="$(git -C "$root" ls-files -s "scripts/$name" | cut -d' ' -f1)"
  [[ "$mode" == 100755 ]] || fail "$name: git keeps it as mode ${mode:-untracked}, not 100755"
  # shellcheck disable=SC2086 # the arguments are words
  if ! "$script" ${arguments[$name]:-} >"$out" 2>&1; then
    fail "$name: run as a program it failed: $(tail -n 5 "$out")"
  fi
done

while IFS= read -r script; do
  if ! clang-format-14 "$root/$script" | cmp -s - "$root/$script"; then
    fail "$script: the C++ formatter would change it; keep scripts in a folder whose .clang-format has DisableFormat"
  fi
done < <(git -C "$root" ls-files '*.sh')

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "check scripts: all ran as programs; the formatter leaves every script as it is"
