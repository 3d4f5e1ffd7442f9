#!/usr/bin/env bash
# The compile-alone check fails, naming the file, on each fault planted in a
# copy of the tree that a unity build or the precompiled headers hide: an
# include dropped that a unity neighbour still gives, a header naming a Qt
# class it does not include, a core file leaning on a precompiled header. The
# same files untouched, or with a line that needs nothing more, pass.
# Usage: test_compile_alone.sh BUILD   (a configured build of this tree)
source "$(dirname "${BASH_SOURCE[0]}")/planted_faults.sh"
build="$1"
check="$root/scripts/check-compile-alone.sh"
mkdir -p "$work/tree"
cp -r "$root/src" "$work/tree/src"

# name | file | sed expression applied to the copy | expected: 1 refused, 0 accepted
cases=(
  "an include a neighbour gives|src/features/purchases/returns/debit_note_loader.cpp|/#include \"core\\/records\\/party.h\"/d|1"
  "a header without its Qt class|src/features/reports/pl_report_screen.h|/#include <QWidget>/d|1"
  "a name only the precompiled headers give|src/core/money.cpp|\$a [[maybe_unused]] static const QRegularExpression kPlanted;|1"
  "the file untouched|src/features/purchases/returns/debit_note_loader.cpp||0"
  "a line that needs nothing more|src/core/money.cpp|\$a [[maybe_unused]] static const int kPlanted = 1;|0"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name file edit expected <<<"$entry"
  target="$work/tree/$file"
  [[ -f "$target" ]] || { fail "$name: fixture file missing ($file)"; continue; }
  cp "$target" "$work/saved"
  [[ -z "$edit" ]] || sed -i "$edit" "$target"
  if [[ -n "$edit" ]] && cmp -s "$target" "$work/saved"; then
    fail "$name: the edit changed nothing in $file"
  fi
  set +e
  "$check" --build "$build" --tree "$work/tree" "$file" >"$work/out" 2>&1
  status=$?
  set -e
  cp "$work/saved" "$target"
  if [[ "$expected" != 0 ]]; then
    [[ $status -eq 1 ]] || fail "$name: exit $status, expected 1: $(cat "$work/out")"
    grep -qF "check-compile-alone: $file does not compile on its own" "$work/out" \
      || fail "$name: $file not named in: $(cat "$work/out")"
  else
    [[ $status -eq 0 ]] || fail "$name: refused: $(cat "$work/out")"
  fi
done
finish_planting "compile-alone check"
