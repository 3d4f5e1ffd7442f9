#!/usr/bin/env bash
# Counters at once on one item, one customer and one supplier, at full size:
# each counter runs a seeded mix of invoices, credit notes, purchase bills,
# debit notes, payments and expenses saved, edited and deleted; the run fails
# on any failed operation, repeated number, server deadlock, or stock,
# balance, expense, fund or kept-total figure off by a paisa. Once on the
# embedded backend (the counters share the program's one file), once on a
# throwaway PostgreSQL cluster (each counter its own process with its own
# connection; there once more with each counter on its own customer and
# supplier).
#   scripts/run-counters.sh [build folder] [counters] [operations each]
set -euo pipefail
build=${1:-build}
counters=${2:-4}
ops=${3:-200}
runner="$build/tests/core/documents/tests_core_documents"
[ -x "$runner" ] || { echo "no $runner: build tests_core_documents first" >&2; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for backend in embedded postgres; do
  echo "== $backend: $counters counters x $ops operations"
  start=$(date +%s.%N)
  env SORVIK_TEST_BACKEND=$([ $backend = postgres ] && echo postgres || echo embedded) \
      SORVIK_COUNTERS="$counters" SORVIK_COUNTER_OPS="$ops" QT_QPA_PLATFORM=offscreen \
      XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
      "$runner" test_document_numbers countersWithMixedOperations
  end=$(date +%s.%N)
  echo "== $backend: $(echo "$end - $start" | bc) s in all"
done
