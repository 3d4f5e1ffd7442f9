#!/usr/bin/env bash
# The feature-write check passes on the real tree and fails, naming the
# file and line, on each write planted in a copy: a query written at once,
# one held in a variable (declared as a Query or made with auto) that
# writes a statement later, through a pointer, and a transaction opened in
# a feature; reads held the same way, and rows a read gave back, stay
# accepted.
source "$(dirname "${BASH_SOURCE[0]}")/planted_faults.sh"
check="$root/scripts/check-feature-writes.sh"
start_planting src
target_file="features/parties/party_writes.cpp"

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
  plant "$name" "$target_file" "$planted" "$expected"
done

finish_planting "feature writes"
