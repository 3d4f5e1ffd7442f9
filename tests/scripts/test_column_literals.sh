#!/usr/bin/env bash
# The column-literal check passes on the real tree and fails, naming the
# file and line, on each literal planted in a copy that spells a table or
# column: whole, in a select list, an embedded row or an aggregate, in a
# feature, a record or any other core file. Texts that only look alike (a
# message, a list of aliases) and the rights named like their tables stay
# accepted.
source "$(dirname "${BASH_SOURCE[0]}")/planted_faults.sh"
check="$root/scripts/check-column-literals.sh"
start_planting ""

# name | file that gets the literal | the literal's text | expected: 1 refused, 0 accepted
cases=(
  "a column in a feature|features/parties/to_pay_data.cpp|party_name|1"
  "a select list|features/parties/to_pay_data.cpp|id, party_name, balance|1"
  "an embedded row|features/sales/invoice/sale_detail_lines.cpp|*, parties(party_name)|1"
  "an aggregate|features/reports/bill_reports.cpp|total:total_amount.sum()|1"
  "a day cast|features/dashboard/dashboard_data_loader.cpp|bill_date::date, total_amount.sum()|1"
  "a record's column|core/records/item.cpp|current_stock|1"
  "a core owner|core/documents/received_goods.cpp|batch_no|1"
  "any core file|core/money.cpp|id, batch_no|1"
  "a right named like its table|core/permission_names.h|parties|0"
  "a message|features/sales/returns/sales_returns_list_screen.cpp| credit note(s)|0"
  "aliases and placeholders|features/reports/bill_reports.cpp|a:%1.sum(), n:count()|0"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file text expected <<<"$row"
  plant "$name" "$file" "const char *planted = \"$text\";" "$expected"
done

finish_planting "column literals"
