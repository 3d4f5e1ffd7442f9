#!/usr/bin/env bash
# The column-literal check passes on the real tree and fails, naming the
# file and line, on each literal planted in a copy that spells a table or
# column: whole, in a select list, an embedded row or an aggregate, in a
# feature, a record or a core file beside a constants header. Texts that
# only look alike (a message, a list of aliases) and core files without a
# constants header stay accepted.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$root/scripts/check-column-literals.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

bash "$check" "$root" >"$work/real.out" 2>&1 || fail "the real tree: $(cat "$work/real.out")"

mkdir -p "$work/tree"
cp -r "$root/src" "$work/tree/src"

# name | file that gets the literal | the literal's text | expected: 1 refused, 0 accepted
cases=(
  "a column in a feature|features/parties/to_pay_data.cpp|party_name|1"
  "a select list|features/parties/to_pay_data.cpp|id, party_name, balance|1"
  "an embedded row|features/sales/invoice/sale_detail_lines.cpp|*, parties(party_name)|1"
  "an aggregate|features/reports/bill_reports.cpp|total:total_amount.sum()|1"
  "a day cast|features/dashboard/dashboard_data_loader.cpp|bill_date::date, total_amount.sum()|1"
  "a record's column|core/records/item.cpp|current_stock|1"
  "a core owner beside its constants|core/documents/received_goods.cpp|batch_no|1"
  "a core file without constants|core/money.cpp|batch_no|0"
  "a message|features/sales/returns/sales_returns_list_screen.cpp| credit note(s)|0"
  "aliases and placeholders|features/reports/bill_reports.cpp|a:%1.sum(), n:count()|0"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file text expected <<<"$row"
  target="$work/tree/src/$file"
  [[ -f "$target" ]] || { fail "$name: fixture file missing ($file)"; continue; }
  cp "$target" "$work/saved"
  printf 'const char *planted = "%s";\n' "$text" >>"$target"
  line=$(wc -l <"$target")
  set +e
  bash "$check" "$work/tree" >"$work/out" 2>&1
  status=$?
  set -e
  cp "$work/saved" "$target"
  if [[ "$expected" == 1 ]]; then
    [[ $status -eq 1 ]] || fail "$name: exit $status, expected 1"
    grep -qF "src/$file:$line: " "$work/out" || fail "$name: no 'src/$file:$line' in: $(cat "$work/out")"
  else
    [[ $status -eq 0 ]] || fail "$name: refused: $(cat "$work/out")"
  fi
done

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "column literals: all cases passed"
