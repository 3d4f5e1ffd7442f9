# Shared by the check scripts' tests (sourced): a copy of the tree, a fault
# planted in one file at a time, and the check's answer compared with the
# one expected. The sourcing test sets `check` (the script) and then calls
# start_planting with the root the check takes, relative to the copy.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# start_planting ROOT_ARG: checks the real tree, then copies src/ to plant in.
# ROOT_ARG is "src" for a check that takes the source folder, "" for one
# that takes the repository.
start_planting() {
  planted_arg="$1"
  "$check" "$root${planted_arg:+/$planted_arg}" >"$work/real.out" 2>&1 \
    || fail "the real tree: $(cat "$work/real.out")"
  mkdir -p "$work/tree"
  cp -r "$root/src" "$work/tree/src"
}

# plant NAME FILE TEXT FAULT_LINE [FRAGMENT]: appends TEXT (printf %b) to
# src/FILE of the copy and runs the check. FAULT_LINE counts from the first
# appended line; 0 means the check must accept it. A refusal must name
# src/FILE at that line, followed by FRAGMENT when one is given.
plant() {
  local name="$1" file="$2" text="$3" expected="$4" fragment="${5:-}"
  local target="$work/tree/src/$file"
  [[ -f "$target" ]] || { fail "$name: fixture file missing ($file)"; return; }
  cp "$target" "$work/saved"
  local first=$(($(wc -l <"$target") + 1))
  printf '%b\n' "$text" >>"$target"
  set +e
  "$check" "$work/tree${planted_arg:+/$planted_arg}" >"$work/out" 2>&1
  local status=$?
  set -e
  cp "$work/saved" "$target"
  if [[ "$expected" != 0 ]]; then
    local line=$((first + expected - 1))
    [[ $status -eq 1 ]] || fail "$name: exit $status, expected 1"
    grep -qF "src/$file:$line: $fragment" "$work/out" || fail "$name: no 'src/$file:$line: $fragment' in: $(cat "$work/out")"
  else
    [[ $status -eq 0 ]] || fail "$name: refused: $(cat "$work/out")"
  fi
}

# finish_planting LABEL: the verdict.
finish_planting() {
  if [[ $failures -ne 0 ]]; then
    echo "$failures case(s) failed"
    exit 1
  fi
  echo "$1: all cases passed"
}
