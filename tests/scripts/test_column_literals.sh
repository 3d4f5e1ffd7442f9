#!/usr/bin/env bash
# The column-literal check passes on the real tree and fails, naming the
# file and line, on each literal planted in a copy that spells a table or
# column: whole, in a select list, an embedded row or an aggregate, in a
# feature, a record, any other core file, the shared PDF code or the app.
# Texts that only look alike (a message, a list of aliases, a Qt property's
# name) and the files spelling another format's names (the rights named like
# their tables, the AI service's request, the command line) stay accepted.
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
  "the shared PDF code|shared/pdf/pdf_generator.cpp|party_name|1"
  "a select list in shared code|shared/pdf/pdf_document_model.cpp|address, phone_number|1"
  "the app|app/shell/sidebar_entries.cpp|party_name|1"
  "a column's name in a file that names a property|shared/desktop/app_theme.cpp|role|1"
  "a right named like its table|core/permission_names.h|parties|0"
  "a message|features/sales/returns/sales_returns_list_screen.cpp| credit note(s)|0"
  "aliases and placeholders|features/reports/bill_reports.cpp|a:%1.sum(), n:count()|0"
  "the AI service's request|shared/platform/ai_service_client_desktop.cpp|role|0"
  "a command line value name|app/command_line_answer.cpp|address|0"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file text expected <<<"$row"
  plant "$name" "$file" "const char *planted = \"$text\";" "$expected"
done
plant "a Qt property's name" shared/desktop/app_theme.cpp \
  'void planted(QWidget *w) { w->setProperty("role", w->property(QByteArrayLiteral("role"))); }' 0

finish_planting "column literals"
