#!/usr/bin/env bash
# The include-direction check passes on the real tree and fails, naming the
# file and line, on each include planted in a copy that runs up a layer,
# across features or across the folders of a feature (sales/invoice and
# sales/list), from a core owner to the session globals, or from above core
# to the kept totals' columns; an include that runs down stays accepted.
source "$(dirname "${BASH_SOURCE[0]}")/planted_faults.sh"
check="$root/scripts/check-include-directions.sh"
start_planting src

# name | file that gets the include | included header | expected: 1 refused, 0 accepted
cases=(
  "backend up to core|backend/query.cpp|core/money.h|1"
  "core up to shared|core/money.cpp|shared/desktop/navigator.h|1"
  "core up to app|core/preferences.cpp|app/app_paths.h|1"
  "shared up to a feature|shared/desktop/navigator.cpp|features/dashboard/dashboard_targets.h|1"
  "feature up to app|features/dashboard/dashboard_view.cpp|app/shell/home_screen.h|1"
  "feature across to another|features/parties/party_balance_form.cpp|features/staff/staff_form.h|1"
  "feature down to core|features/parties/party_balance_form.cpp|core/money.h|0"
  "core owner to the session globals|core/parties/party_writes.cpp|shared/desktop/session/app_globals.h|1"
  "core owner to the staff globals|core/items/item_guards.cpp|shared/desktop/session/staff_permissions.h|1"
  "feature to the session globals|features/parties/party_balance_form.cpp|shared/desktop/session/app_globals.h|0"
  "app down to a feature|app/main_window.cpp|features/staff/staff_form.h|0"
  "feature to the kept totals' columns|features/reports/gst_reports.cpp|backend/schema/totals_columns.h|1"
  "shared to the kept totals' columns|shared/desktop/navigator.cpp|backend/schema/totals_columns.h|1"
  "app to the kept totals' columns|app/main_window.cpp|backend/schema/totals_columns.h|1"
  "core reads the kept totals' columns|core/kept_totals/expense_sums.cpp|backend/schema/totals_columns.h|0"
  "sales/invoice across to sales/list|features/sales/invoice/add_sale_screen.cpp|features/sales/list/sales_list_screen.h|1"
  "sales/list across to sales/invoice|features/sales/list/sales_list_screen.cpp|features/sales/invoice/sale_detail_screen.h|1"
  "sales/returns across to sales/invoice|features/sales/returns/sales_return_editor_screen.cpp|features/sales/invoice/add_sale_screen.h|1"
  "sales/common up to sales/returns|features/sales/common/sales_icons.cpp|features/sales/returns/sales_return_editor_screen.h|1"
  "sales/returns down to sales/common|features/sales/returns/sales_return_editor_screen.cpp|features/sales/common/sales_icons.h|0"
  "sales/invoice within itself|features/sales/invoice/add_sale_screen.cpp|features/sales/invoice/sale_detail_screen.h|0"
  "purchases/import up to its feature's editor|features/purchases/import/import_purchase_screen.cpp|features/purchases/add_purchase_screen.h|0"
  "sales/list up to its feature's top files|features/sales/list/sales_list_screen.cpp|features/sales/sales_routes.h|1"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file header expected <<<"$row"
  [[ -f "$work/tree/src/$header" ]] || { fail "$name: fixture header missing ($header)"; continue; }
  plant "$name" "$file" "#include \"$header\"" "$expected" "includes $header"
done

finish_planting "include directions"
