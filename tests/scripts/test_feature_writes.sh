#!/usr/bin/env bash
# The feature-write check passes on the real tree and fails, naming the
# file and line, on each write planted in a copy: a query written at once,
# one held in a variable (declared as a Query or made with auto) that
# writes a statement later, through a pointer, and a transaction opened in
# a feature; reads held the same way, and rows a read gave back, stay
# accepted.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$root/scripts/check-feature-writes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

bash "$check" "$root/src" >"$work/real.out" 2>&1 || fail "the real tree: $(cat "$work/real.out")"

cp -r "$root/src" "$work/src"
target_file="features/parties/party_writes.cpp"
target="$work/src/$target_file"
[[ -f "$target" ]] || { echo "FAIL: fixture file missing ($target_file)"; exit 1; }
cp "$target" "$work/saved"

# name | planted lines (\n between) | line of the fault, counted from the first planted line (0: accepted)
cases=(
  "insert at once|void f(sorvik::backend::Record row) { sorvik::backend::backend().from(QStringLiteral(\"t\")).insert(row); }|1"
  "query held with auto|void f(sorvik::backend::Record row) {\n  auto q = sorvik::backend::backend().from(QStringLiteral(\"t\"));\n  q.insert(row);\n}|3"
  "query held, written on a later line|void f() {\n  auto q = sorvik::backend::backend().from(QStringLiteral(\"t\"));\n  q.eq(QStringLiteral(\"id\"), 1)\n    .remove();\n}|4"
  "query held as a Query|void f(sorvik::backend::Record row) {\n  sorvik::backend::Query q = sorvik::backend::backend().from(QStringLiteral(\"t\"));\n  q.update(row);\n}|3"
  "query held through a pointer|void f(sorvik::backend::Record row) {\n  auto q = std::make_unique<sorvik::backend::Query>(sorvik::backend::backend().from(QStringLiteral(\"t\")));\n  q->upsert(row, QStringLiteral(\"id\"));\n}|3"
  "transaction opened|QCoro::Task<void> f() {\n  auto tx = co_await sorvik::backend::backend().begin();\n}|2"
  "read held with auto|void f() {\n  auto q = sorvik::backend::backend().from(QStringLiteral(\"t\"));\n  q.select(QStringLiteral(\"id\"));\n}|0"
  "rows a read gave back|QCoro::Task<void> f() {\n  sorvik::backend::Record row = co_await sorvik::backend::backend().from(QStringLiteral(\"t\")).select().single();\n  row.insert(QStringLiteral(\"k\"), 1);\n}|0"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name planted expected <<<"$entry"
  cp "$work/saved" "$target"
  first=$(($(wc -l <"$target") + 1))
  printf '%b\n' "$planted" >>"$target"
  set +e
  bash "$check" "$work/src" >"$work/out" 2>&1
  status=$?
  set -e
  if [[ "$expected" != 0 ]]; then
    line=$((first + expected - 1))
    [[ $status -eq 1 ]] || fail "$name: exit $status, expected 1"
    grep -qF "src/$target_file:$line: " "$work/out" || fail "$name: no 'src/$target_file:$line' in: $(cat "$work/out")"
  else
    [[ $status -eq 0 ]] || fail "$name: refused: $(cat "$work/out")"
  fi
done
cp "$work/saved" "$target"

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "feature writes: all cases passed"
